use strict;
use warnings;
our $MODEL = 'mul32';
our $ROLE = 'SystemC Header instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst a b start cancel y ready busy_q done_q count_q prod_q y_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $guard = '__' . uc($NS) . '_' . uc($INST) . '_H__';
print <<"END";
// Multi-cycle multiplier, $w bits.  start begins a multiplication while idle
// (not in the cycle of a ready); the low $w bits of a * b appear on y with a
// one-cycle ready in the third cycle of the operation and stay until the next one.
// cancel drops a running multiplication.
#ifndef $guard
#define $guard 1

#include <systemc>

namespace $NS {
  SC_MODULE($INST)
  {
    // ports
    sc_core::sc_in< bool > clk;
    sc_core::sc_in< bool > rst;
    sc_core::sc_in< sc_dt::sc_uint<$w> > a;
    sc_core::sc_in< sc_dt::sc_uint<$w> > b;
    sc_core::sc_in< bool > start;
    sc_core::sc_in< bool > cancel;
    sc_core::sc_out< sc_dt::sc_uint<$w> > y;
    sc_core::sc_out< bool > ready;

    SC_CTOR($INST) :
      clk("clk"),
      rst("rst"),
      a("a"),
      b("b"),
      start("start"),
      cancel("cancel"),
      y("y"),
      ready("ready"),
      busy_q(false), done_q(false), count_q(0), prod_q(0), y_q(0)
    {
      SC_METHOD( update );
      sensitive << clk.pos() << rst;
    }

    void update();

  private:
    bool busy_q, done_q;
    unsigned count_q;
    sc_dt::sc_uint<$w> prod_q, y_q;
  };
};

#endif // $guard
END
