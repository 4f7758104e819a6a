use strict;
use warnings;
our $MODEL = 'alu32';
our $ROLE = 'SystemC Header instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(a b op y zero neg carry ovf r c v sum dif sh compute);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $guard = '__' . uc($NS) . '_' . uc($INST) . '_H__';
print <<"END";
// ALU, $w bits, combinational.  op: 0000 add, 0001 sub, 0010 and, 0011 or,
// 0100 xor, 0101 nor, 0110 slt, 0111 sltu, 1000 sll, 1001 srl, 1010 sra,
// 1011 pass b, others 0.  Flags of the result: zero, neg; carry and ovf
// (signed overflow) for add and sub, 0 otherwise.
#ifndef $guard
#define $guard 1

#include <systemc>

namespace $NS {
  SC_MODULE($INST)
  {
    // ports
    sc_core::sc_in< sc_dt::sc_uint<$w> > a;
    sc_core::sc_in< sc_dt::sc_uint<$w> > b;
    sc_core::sc_in< sc_dt::sc_uint<4> > op;
    sc_core::sc_out< sc_dt::sc_uint<$w> > y;
    sc_core::sc_out< bool > zero;
    sc_core::sc_out< bool > neg;
    sc_core::sc_out< bool > carry;
    sc_core::sc_out< bool > ovf;

    SC_CTOR($INST) :
      a("a"),
      b("b"),
      op("op"),
      y("y"),
      zero("zero"),
      neg("neg"),
      carry("carry"),
      ovf("ovf")
    {
      SC_METHOD( compute );
      sensitive << a << b << op;
    }

    void compute();
  };
};

#endif // $guard
END
