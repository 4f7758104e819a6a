use strict;
use warnings;
our $MODEL = 'mul32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst a b start cancel y ready busy_q done_q count_q prod_q y_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
print <<"END";
// Multi-cycle multiplier, $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::update()
{
  if ( rst.read() ) {
    busy_q = false;
    done_q = false;
    count_q = 0;
    prod_q = 0;
    y_q = 0;
  } else if ( clk.posedge() ) {
    const bool was_done = done_q;
    done_q = false;
    if ( busy_q ) {
      if ( cancel.read() ) {
        busy_q = false;
      } else if ( count_q == 0 ) {
        busy_q = false;
        done_q = true;
        y_q = prod_q;
      } else {
        --count_q;
      }
    } else if ( start.read() && !cancel.read() && !was_done ) {
      busy_q = true;
      count_q = 1;
      // The low $w bits of the product.
      prod_q = static_cast< sc_dt::sc_uint<$w> >( a.read().to_uint64() * b.read().to_uint64() );
    }
  }
  y.write( y_q );
  ready.write( done_q );
}
END
