use strict;
use warnings;
our $MODEL = 'rf32';
our $ROLE = 'SystemC Header instance';
our @PARAMS = qw(bit_width num_regs);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst ra1 ra2 wa wd we rd1 rd2 regs reg_array written update read_ports);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $n = $P{num_regs};
my $ab = { 8 => 3, 16 => 4, 32 => 5 }->{$n};
my $guard = '__' . uc($NS) . '_' . uc($INST) . '_H__';
print <<"END";
// Register file, $n registers of $w bits: two asynchronous read ports, one
// write port written on the rising clock edge when we is set.  Register 0
// reads as zero and ignores writes.  Asynchronous active-high reset clears all.
#ifndef $guard
#define $guard 1

#include <systemc>

namespace $NS {
  SC_MODULE($INST)
  {
    // ports
    sc_core::sc_in< bool > clk;
    sc_core::sc_in< bool > rst;
    sc_core::sc_in< sc_dt::sc_uint<$ab> > ra1;
    sc_core::sc_in< sc_dt::sc_uint<$ab> > ra2;
    sc_core::sc_in< sc_dt::sc_uint<$ab> > wa;
    sc_core::sc_in< sc_dt::sc_uint<$w> > wd;
    sc_core::sc_in< bool > we;
    sc_core::sc_out< sc_dt::sc_uint<$w> > rd1;
    sc_core::sc_out< sc_dt::sc_uint<$w> > rd2;

    SC_CTOR($INST) :
      clk("clk"),
      rst("rst"),
      ra1("ra1"),
      ra2("ra2"),
      wa("wa"),
      wd("wd"),
      we("we"),
      rd1("rd1"),
      rd2("rd2")
    {
      for ( int i = 0; i < $n; ++i ) {
        regs[i] = 0;
      }
      SC_METHOD( update );
      sensitive << clk.pos() << rst;

      SC_METHOD( read_ports );
      sensitive << ra1 << ra2 << written;
    }

    void update();
    void read_ports();

  private:
    sc_dt::sc_uint<$w> regs[$n];
    sc_core::sc_event written;
  };
};

#endif // $guard
END
