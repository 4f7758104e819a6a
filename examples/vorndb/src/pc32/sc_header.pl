use strict;
use warnings;
our $MODEL = 'pc32';
our $ROLE = 'SystemC Header instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q target_q pending_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $guard = '__' . uc($NS) . '_' . uc($INST) . '_H__';
print <<"END";
// Program counter, $w bits, for a delayed branch: we alone keeps din as the
// pending target, which the next inc takes instead of advancing by 4; we with inc
// loads din at once and drops the pending target. Asynchronous active-high reset.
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

  private:
    sc_dt::sc_uint<$w> target_q;
    bool pending_q = false;
  };
};

#endif // $guard
END
