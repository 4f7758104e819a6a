use strict;
use warnings;
our $MODEL = 'ir32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst din we dout ir_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
print <<"END";
// Instruction register, $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::update()
{
  if ( rst.read() ) {
    dout.write( sc_dt::sc_uint<$w>(0) );
  } else if ( clk.posedge() && we.read() ) {
    dout.write( din.read() );
  }
}
END
