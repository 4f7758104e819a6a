use strict;
use warnings;
our $MODEL = 'imem32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst addr req cancel dout ack aderr addr2mem data2mem req2mem rw2mem mode2mem ext2mem cancel2mem data2cpu ack2cpu aderr2cpu busy_q done_q err_q addr_q data_q busy_s done_s misaligned update drive_cancel drive_ack);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $a = ($w == 32 ? 2 : 1) - 1;    # address bits below a whole word
print <<"END";
// Instruction-memory interface, $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::update()
{
  if ( rst.read() ) {
    busy_q = false;
    done_q = false;
    err_q = false;
    addr_q = 0;
    data_q = 0;
  } else if ( clk.posedge() ) {
    if ( busy_q ) {
      if ( cancel.read() ) {
        busy_q = false;
      } else if ( ack2cpu.read() ) {
        busy_q = false;
        done_q = true;
        data_q = data2cpu.read();
        err_q = aderr2cpu.read();
      }
    } else if ( req.read() && !cancel.read() ) {
      const sc_dt::sc_uint<$w> a = addr.read();
      if ( a.range( $a, 0 ) != 0 ) {
        done_q = true;
        err_q = true;
      } else {
        busy_q = true;
        done_q = false;
        err_q = false;
        addr_q = a;
      }
    } else if ( cancel.read() ) {
      done_q = false;
    }
  }
  // Fetches are whole-word reads.
  addr2mem.write( addr_q );
  data2mem.write( 0 );
  req2mem.write( busy_q );
  rw2mem.write( false );
  mode2mem.write( 2 );
  ext2mem.write( false );
  dout.write( data_q );
  done_s.write( done_q );
  aderr.write( err_q );
  busy_s.write( busy_q );
}

void $NS\::$INST\::drive_cancel()
{
  cancel2mem.write( busy_s.read() && cancel.read() );
}

void $NS\::$INST\::drive_ack()
{
  ack.write( done_s.read() && !req.read() );
}
END
