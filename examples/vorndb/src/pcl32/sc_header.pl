use strict;
use warnings;
our $MODEL = 'pcl32';
our $ROLE = 'SystemC Header instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $guard = '__' . uc($NS) . '_' . uc($INST) . '_H__';
print <<"END";
// Program counter, $w bits, without delayed branch: loads din at once when we
// is set, otherwise advances by 4 when inc is set; asynchronous active-high
// reset to 0.
#ifndef $guard
#define $guard 1

#include <systemc>

namespace $NS {
  SC_MODULE($INST)
  {
    // ports
    sc_core::sc_in< bool > clk;
    sc_core::sc_in< bool > rst;
    sc_core::sc_in< sc_dt::sc_uint<$w> > din;
    sc_core::sc_in< bool > we;
    sc_core::sc_in< bool > inc;
    sc_core::sc_out< sc_dt::sc_uint<$w> > dout;

    SC_CTOR($INST) :
      clk("clk"),
      rst("rst"),
      din("din"),
      we("we"),
      inc("inc"),
      dout("dout")
    {
      SC_METHOD( update );
      sensitive << clk.pos() << rst;
    }

    void update();
  };
};

#endif // $guard
END
