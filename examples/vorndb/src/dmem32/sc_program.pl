use strict;
use warnings;
our $MODEL = 'dmem32';
our $ROLE = 'SystemC Program instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst addr din req rw mode ext cancel dout ack aderr addr2mem data2mem req2mem rw2mem mode2mem ext2mem cancel2mem data2cpu ack2cpu aderr2cpu busy_q done_q err_q rw_q ext_q mode_q addr_q data_q wdata_q busy_s misaligned update drive_cancel);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $a = ($w == 32 ? 2 : 1) - 1;    # address bits below a whole word
print <<"END";
// Data-memory interface, $w bits (see $INST.h).
#include "$INST.h"

void $NS\::$INST\::update()
{
  if ( rst.read() ) {
    busy_q = false;
    done_q = false;
    err_q = false;
    rw_q = false;
    ext_q = false;
    mode_q = 2;
    addr_q = 0;
    data_q = 0;
    wdata_q = 0;
  } else if ( clk.posedge() ) {
    const bool was_done = done_q;
    done_q = false;
    if ( busy_q ) {
      if ( cancel.read() ) {
        busy_q = false;
      } else if ( ack2cpu.read() ) {
        busy_q = false;
        done_q = true;
        data_q = data2cpu.read();
        err_q = aderr2cpu.read();
      }
    } else if ( req.read() && !cancel.read() && !was_done ) {
      const sc_dt::sc_uint<$w> a = addr.read();
      const unsigned size = mode.read();
      const bool misaligned = size == 0 ? false : size == 1 ? bool( a[0] ) : a.range( $a, 0 ) != 0;
      if ( misaligned ) {
        done_q = true;
        err_q = true;
      } else {
        busy_q = true;
        err_q = false;
        addr_q = a;
        wdata_q = din.read();
        rw_q = rw.read();
        mode_q = mode.read();
        ext_q = ext.read();
      }
    }
  }
  addr2mem.write( addr_q );
  data2mem.write( wdata_q );
  req2mem.write( busy_q );
  rw2mem.write( rw_q );
  mode2mem.write( mode_q );
  ext2mem.write( ext_q );
  dout.write( data_q );
  ack.write( done_q );
  aderr.write( err_q );
  busy_s.write( busy_q );
}

void $NS\::$INST\::drive_cancel()
{
  cancel2mem.write( busy_s.read() && cancel.read() );
}
END
