use strict;
use warnings;
our $MODEL = 'pc32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q target_q pending_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
print <<"END";
// Program counter, $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::update()
{
  if ( rst.read() ) {
    dout.write( sc_dt::sc_uint<$w>(0) );
    target_q = 0;
    pending_q = false;
  } else if ( clk.posedge() ) {
    if ( we.read() && inc.read() ) {
      dout.write( din.read() );
      pending_q = false;
    } else if ( we.read() ) {
      target_q = din.read();
      pending_q = true;
    } else if ( inc.read() ) {
      dout.write( pending_q ? target_q : sc_dt::sc_uint<$w>( dout.read() + 4 ) );
      pending_q = false;
    }
  }
}
END
