use strict;
use warnings;
our $MODEL = 'pcl32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q update);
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
  } else if ( clk.posedge() ) {
    if ( we.read() ) {
      dout.write( din.read() );
    } else if ( inc.read() ) {
      dout.write( sc_dt::sc_uint<$w>( dout.read() + 4 ) );
    }
  }
}
END
