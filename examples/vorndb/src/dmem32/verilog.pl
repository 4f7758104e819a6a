use strict;
use warnings;
our $MODEL = 'dmem32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst addr din req rw mode ext cancel dout ack aderr addr2mem data2mem req2mem rw2mem mode2mem ext2mem cancel2mem data2cpu ack2cpu aderr2cpu busy_q done_q err_q rw_q ext_q mode_q addr_q data_q wdata_q busy_s misaligned update drive_cancel);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $al = $w == 32 ? 2 : 1;    # address bits below a whole word
my $a = $al - 1;
print <<"END";
// Data-memory interface, $w bits.  req (with rw, mode, ext) starts an access
// while idle; the interface holds addr2mem/req2mem until the memory answers
// with ack2cpu, then presents the loaded data on dout and pulses ack.
// cancel drops a pending access.  A misaligned access ends at once with aderr.
module $INST (clk, rst, addr, din, req, rw, mode, ext, cancel, dout, ack, aderr,
  addr2mem, data2mem, req2mem, rw2mem, mode2mem, ext2mem, cancel2mem,
  data2cpu, ack2cpu, aderr2cpu);
  input clk;
  input rst;
  input [$m:0] addr;
  input [$m:0] din;
  input req;
  input rw;
  input [1:0] mode;
  input ext;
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
  reg rw_q;
  reg ext_q;
  reg [1:0] mode_q;
  reg [$m:0] addr_q;
  reg [$m:0] data_q;
  reg [$m:0] wdata_q;

  wire misaligned = (mode == 2'b00) ? 1'b0 :
                    (mode == 2'b01) ? addr[0] :
                    (addr[$a:0] != {$al\{1'b0}});

  always @(posedge clk or posedge rst) begin
    if (rst) begin
      busy_q <= 1'b0;
      done_q <= 1'b0;
      err_q <= 1'b0;
      rw_q <= 1'b0;
      ext_q <= 1'b0;
      mode_q <= 2'b10;
      addr_q <= {$w\{1'b0}};
      data_q <= {$w\{1'b0}};
      wdata_q <= {$w\{1'b0}};
    end else begin
      done_q <= 1'b0;
      if (busy_q) begin
        if (cancel)
          busy_q <= 1'b0;
        else if (ack2cpu) begin
          busy_q <= 1'b0;
          done_q <= 1'b1;
          data_q <= data2cpu;
          err_q <= aderr2cpu;
        end
      end else if (req && !cancel && !done_q) begin
        if (misaligned) begin
          done_q <= 1'b1;
          err_q <= 1'b1;
        end else begin
          busy_q <= 1'b1;
          err_q <= 1'b0;
          addr_q <= addr;
          wdata_q <= din;
          rw_q <= rw;
          mode_q <= mode;
          ext_q <= ext;
        end
      end
    end
  end

  assign addr2mem = addr_q;
  assign data2mem = wdata_q;
  assign req2mem = busy_q;
  assign rw2mem = rw_q;
  assign mode2mem = mode_q;
  assign ext2mem = ext_q;
  assign cancel2mem = busy_q & cancel;
  assign dout = data_q;
  assign ack = done_q;
  assign aderr = err_q;
endmodule
END
