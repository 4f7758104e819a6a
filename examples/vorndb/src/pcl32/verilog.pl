use strict;
use warnings;
our $MODEL = 'pcl32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
// Program counter, $w bits, without delayed branch: loads din at once when we
// is set, otherwise advances by 4 when inc is set; asynchronous active-high
// reset to 0.
module $INST (clk, rst, din, we, inc, dout);
  input clk;
  input rst;
  input [$m:0] din;
  input we;
  input inc;
  output [$m:0] dout;

  reg [$m:0] pc_q;

  always @(posedge clk or posedge rst) begin
    if (rst)
      pc_q <= {$w\{1'b0}};
    else if (we)
      pc_q <= din;
    else if (inc)
      pc_q <= pc_q + ${w}'d4;
  end

  assign dout = pc_q;
endmodule
END
