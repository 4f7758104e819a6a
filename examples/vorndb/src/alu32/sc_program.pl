use strict;
use warnings;
our $MODEL = 'alu32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(a b op y zero neg carry ovf r c v sum dif sh compute);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $s = ($w == 32 ? 5 : 4) - 1;    # shift amount bits of b
print <<"END";
// ALU, $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::compute()
{
  const sc_dt::sc_uint<$w> x = a.read();
  const sc_dt::sc_uint<$w> z = b.read();
  const unsigned sh = z.range( $s, 0 );
  sc_dt::sc_uint<$w + 1> wide = 0;
  sc_dt::sc_uint<$w> r = 0;
  bool c = false;
  bool v = false;
  switch ( op.read() ) {
  case 0:
    wide = sc_dt::sc_uint<$w + 1>( x ) + z;
    r = wide.range( $m, 0 );
    c = wide[$w];
    v = bool( x[$m] ) == bool( z[$m] ) && bool( r[$m] ) != bool( x[$m] );
    break;
  case 1:
    wide = sc_dt::sc_uint<$w + 1>( x ) + sc_dt::sc_uint<$w>( ~z ) + 1;
    r = wide.range( $m, 0 );
    c = wide[$w];
    v = bool( x[$m] ) != bool( z[$m] ) && bool( r[$m] ) != bool( x[$m] );
    break;
  case 2: r = x & z; break;
  case 3: r = x | z; break;
  case 4: r = x ^ z; break;
  case 5: r = ~( x | z ); break;
  case 6: r = sc_dt::sc_int<$w>( x ) < sc_dt::sc_int<$w>( z ) ? 1 : 0; break;
  case 7: r = x < z ? 1 : 0; break;
  case 8: r = x << sh; break;
  case 9: r = x >> sh; break;
  case 10: r = sc_dt::sc_int<$w>( x ) >> sh; break;
  case 11: r = z; break;
  default: r = 0; break;
  }
  y.write( r );
  zero.write( r == 0 );
  neg.write( r[$m] );
  carry.write( c );
  ovf.write( v );
}
END
