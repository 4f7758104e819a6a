use strict;
use warnings;
our $MODEL = 'pc32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q target_q pending_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
// Program counter, $w bits, for a delayed branch: we alone keeps din as the
// pending target, which the next inc takes instead of advancing by 4; we with inc
// loads din at once and drops the pending target. Asynchronous active-high reset.
module $INST (clk, rst, din, we, inc, dout);
  input clk;
  input rst;
  input [$m:0] din;
  input we;
  input inc;
  output [$m:0] dout;

  reg [$m:0] pc_q;
  reg [$m:0] target_q;
  reg pending_q;

  always @(posedge clk or posedge rst) begin
    if (rst) begin
      pc_q <= {$w\{1'b0}};
      target_q <= {$w\{1'b0}};
      pending_q <= 1'b0;
    end else if (we && inc) begin
      pc_q <= din;
      pending_q <= 1'b0;
    end else if (we) begin
      target_q <= din;
      pending_q <= 1'b1;
    end else if (inc) begin
      pc_q <= pending_q ? target_q : pc_q + ${w}'d4;
      pending_q <= 1'b0;
    end
  end

  assign dout = pc_q;
endmodule
END
