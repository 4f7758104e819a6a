use strict;
use warnings;
our $MODEL = 'imem32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst addr req cancel dout ack aderr addr2mem data2mem req2mem rw2mem mode2mem ext2mem cancel2mem data2cpu ack2cpu aderr2cpu busy_q done_q err_q addr_q data_q busy_s done_s err_s addr_s data_s misaligned start answered update drive_outputs);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $al = $w == 32 ? 2 : 1;    # address bits below a whole word
my $a = $al - 1;
print <<"END";
// Instruction-memory interface, $w bits.  req starts a fetch while idle and
// sends it to the memory in that cycle; the interface holds addr2mem/req2mem
// until the memory answers with ack2cpu (in the same cycle when it answers at
// once), then presents the instruction on dout and raises ack, which stays up
// (the instruction held) until the next req: a fetch that ends while the fetch
// stage is held by an older stage is not lost.  cancel drops a pending fetch.
// A misaligned address ends the fetch in the next cycle with aderr.
module $INST (clk, rst, addr, req, cancel, dout, ack, aderr,
  addr2mem, data2mem, req2mem, rw2mem, mode2mem, ext2mem, cancel2mem,
  data2cpu, ack2cpu, aderr2cpu);
  input clk;
  input rst;
  input [$m:0] addr;
  input req;
  input cancel;
  output [$m:0] dout;
  output ack;
  output aderr;
  output [$m:0] addr2mem;
  output [$m:0] data2mem;
  output req2mem;
  output rw2mem;
  output [1:0] mode2mem;
  output ext2mem;
  output cancel2mem;
  input [$m:0] data2cpu;
  input ack2cpu;
  input aderr2cpu;

  reg busy_q;
  reg done_q;
  reg err_q;
  reg [$m:0] addr_q;
  reg [$m:0] data_q;

  wire misaligned = (addr[$a:0] != {$al\{1'b0}});
  // A fetch goes to the memory in the cycle req starts it; a memory that answers at
  // once ends it in that cycle (cancel, which depends on ack, does not stop it).
  wire start = req & ~busy_q & ~misaligned;
  wire answered = ack2cpu & (busy_q | start);

  always @(posedge clk or posedge rst) begin
    if (rst) begin
      busy_q <= 1'b0;
      done_q <= 1'b0;
      err_q <= 1'b0;
      addr_q <= {$w\{1'b0}};
      data_q <= {$w\{1'b0}};
    end else if (answered) begin
      busy_q <= 1'b0;
      done_q <= 1'b1;
      data_q <= data2cpu;
      err_q <= aderr2cpu;
    end else if (busy_q) begin
      if (cancel)
        busy_q <= 1'b0;
    end else if (req && !cancel) begin
      done_q <= misaligned;
      err_q <= misaligned;
      busy_q <= ~misaligned;
      addr_q <= addr;
    end else if (cancel)
      done_q <= 1'b0;
  end

  // Fetches are whole-word reads.
  assign addr2mem = busy_q ? addr_q : addr;
  assign data2mem = {$w\{1'b0}};
  assign req2mem = busy_q | start;
  assign rw2mem = 1'b0;
  assign mode2mem = 2'b10;
  assign ext2mem = 1'b0;
  // A fetch cancelled in the cycle it starts is dropped by the memory too.
  assign cancel2mem = (busy_q | start) & cancel;
  assign dout = answered ? data2cpu : data_q;
  assign ack = answered | (done_q & ~req);
  assign aderr = answered ? aderr2cpu : err_q;
endmodule
END
