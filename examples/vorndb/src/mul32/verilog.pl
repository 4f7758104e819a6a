use strict;
use warnings;
our $MODEL = 'mul32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst a b start cancel y ready busy_q done_q count_q prod_q y_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
// Multi-cycle multiplier, $w bits.  start begins a multiplication while idle
// (not in the cycle of a ready); the low $w bits of a * b appear on y with a
// one-cycle ready in the third cycle of the operation and stay until the next one.
// cancel drops a running multiplication.
module $INST (clk, rst, a, b, start, cancel, y, ready);
  input clk;
  input rst;
  input [$m:0] a;
  input [$m:0] b;
  input start;
  input cancel;
  output [$m:0] y;
  output ready;

  reg busy_q;
  reg done_q;
  reg [1:0] count_q;
  reg [$m:0] prod_q;
  reg [$m:0] y_q;

  always @(posedge clk or posedge rst) begin
    if (rst) begin
      busy_q <= 1'b0;
      done_q <= 1'b0;
      count_q <= 2'd0;
      prod_q <= {$w\{1'b0}};
      y_q <= {$w\{1'b0}};
    end else begin
      done_q <= 1'b0;
      if (busy_q) begin
        if (cancel)
          busy_q <= 1'b0;
        else if (count_q == 2'd0) begin
          busy_q <= 1'b0;
          done_q <= 1'b1;
          y_q <= prod_q;
        end else
          count_q <= count_q - 2'd1;
      end else if (start && !cancel && !done_q) begin
        busy_q <= 1'b1;
        count_q <= 2'd1;
        prod_q <= a * b;
      end
    end
  end

  assign y = y_q;
  assign ready = done_q;
endmodule
END
