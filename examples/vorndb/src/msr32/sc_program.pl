use strict;
use warnings;
our $MODEL = 'msr32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst din we flags fwe dout sr_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
print <<"END";
// Mask/status register, $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::update()
{
  if ( rst.read() ) {
    dout.write( sc_dt::sc_uint<$w>(0) );
  } else if ( clk.posedge() ) {
    if ( we.read() ) {
      dout.write( din.read() );
    } else if ( fwe.read() ) {
      sc_dt::sc_uint<$w> sr_q = dout.read();
      sr_q.range( 3, 0 ) = flags.read();
      dout.write( sr_q );
    }
  }
}
END
