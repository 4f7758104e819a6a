use strict;
use warnings;
our $MODEL = 'msr32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst din we flags fwe dout sr_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
// Mask/status register, $w bits: we loads the whole word, fwe loads the
// condition flags into bits 3:0; asynchronous active-high reset to 0.
module $INST (clk, rst, din, we, flags, fwe, dout);
  input clk;
  input rst;
  input [$m:0] din;
  input we;
  input [3:0] flags;
  input fwe;
  output [$m:0] dout;

  reg [$m:0] sr_q;

  always @(posedge clk or posedge rst) begin
    if (rst)
      sr_q <= {$w\{1'b0}};
    else if (we)
      sr_q <= din;
    else if (fwe)
      sr_q[3:0] <= flags;
  end

  assign dout = sr_q;
endmodule
END
