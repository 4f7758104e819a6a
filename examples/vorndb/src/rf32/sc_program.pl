use strict;
use warnings;
our $MODEL = 'rf32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width num_regs);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst ra1 ra2 wa wd we rd1 rd2 regs reg_array written update read_ports);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $n = $P{num_regs};
print <<"END";
// Register file, $n registers of $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::update()
{
  if ( rst.read() ) {
    for ( int i = 0; i < $n; ++i ) {
      regs[i] = 0;
    }
    written.notify( sc_core::SC_ZERO_TIME );
  } else if ( clk.posedge() && we.read() && wa.read() != 0 ) {
    regs[wa.read()] = wd.read();
    written.notify( sc_core::SC_ZERO_TIME );
  }
}

void $NS\::$INST\::read_ports()
{
  const unsigned a1 = ra1.read();
  const unsigned a2 = ra2.read();
  rd1.write( a1 == 0 ? sc_dt::sc_uint<$w>(0) : regs[a1] );
  rd2.write( a2 == 0 ? sc_dt::sc_uint<$w>(0) : regs[a2] );
}
END
