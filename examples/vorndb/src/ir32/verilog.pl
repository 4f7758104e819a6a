use strict;
use warnings;
our $MODEL = 'ir32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst din we dout ir_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
// Instruction register, $w bits: loads din when we is set; asynchronous
// active-high reset to 0.
module $INST (clk, rst, din, we, dout);
  input clk;
  input rst;
  input [$m:0] din;
  input we;
  output [$m:0] dout;

  reg [$m:0] ir_q;

  always @(posedge clk or posedge rst) begin
    if (rst)
      ir_q <= {$w\{1'b0}};
    else if (we)
      ir_q <= din;
  end

  assign dout = ir_q;
endmodule
END
