use strict;
use warnings;
our $MODEL = 'imem32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst addr req cancel dout ack aderr addr2mem data2mem req2mem rw2mem mode2mem ext2mem cancel2mem data2cpu ack2cpu aderr2cpu busy_q done_q err_q addr_q data_q busy_s done_s err_s addr_s data_s misaligned start answered update drive_outputs);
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
    const bool misaligned = addr.read().range( $a, 0 ) != 0;
    const bool start = req.read() && !busy_q && !misaligned;
    if ( ack2cpu.read() && ( busy_q || start ) ) {
      busy_q = false;
      done_q = true;
      data_q = data2cpu.read();
      err_q = aderr2cpu.read();
    } else if ( busy_q ) {
      if ( cancel.read() )
        busy_q = false;
    } else if ( req.read() && !cancel.read() ) {
      done_q = misaligned;
      err_q = misaligned;
      busy_q = !misaligned;
      addr_q = addr.read();
    } else if ( cancel.read() ) {
      done_q = false;
    }
  }
  busy_s.write( busy_q );
  done_s.write( done_q );
  err_s.write( err_q );
  addr_s.write( addr_q );
  data_s.write( data_q );
}

// A fetch goes to the memory in the cycle req starts it; a memory that answers at once
// ends it in that cycle (cancel, which depends on ack, does not stop it).
void $NS\::$INST\::drive_outputs()
{
  const bool busy = busy_s.read();
  const bool misaligned = addr.read().range( $a, 0 ) != 0;
  const bool start = req.read() && !busy && !misaligned;
  const bool answered = ack2cpu.read() && ( busy || start );
  // Fetches are whole-word reads.
  addr2mem.write( busy ? addr_s.read() : addr.read() );
  data2mem.write( 0 );
  req2mem.write( busy || start );
  rw2mem.write( false );
  mode2mem.write( 2 );
  ext2mem.write( false );
  // A fetch cancelled in the cycle it starts is dropped by the memory too.
  cancel2mem.write( ( busy || start ) && cancel.read() );
  dout.write( answered ? data2cpu.read() : data_s.read() );
  ack.write( answered || ( done_s.read() && !req.read() ) );
  aderr.write( answered ? aderr2cpu.read() : err_s.read() );
}
END
