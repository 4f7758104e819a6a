use strict;
use warnings;
our $MODEL = 'rf32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width num_regs);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(clk rst ra1 ra2 wa wd we rd1 rd2 regs reg_array written update read_ports);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $n = $P{num_regs};
my $ab = { 8 => 3, 16 => 4, 32 => 5 }->{$n};
my $a = $ab - 1;
my $all = $n * $w;
my $top = $all - 1;
print <<"END";
// Register file, $n registers of $w bits: two asynchronous read ports, one
// write port written on the rising clock edge when we is set.  Register 0
// reads as zero and ignores writes.  Asynchronous active-high reset clears all.
module $INST (clk, rst, ra1, ra2, wa, wd, we, rd1, rd2);
  input clk;
  input rst;
  input [$a:0] ra1;
  input [$a:0] ra2;
  input [$a:0] wa;
  input [$m:0] wd;
  input we;
  output [$m:0] rd1;
  output [$m:0] rd2;

  // The registers side by side in one vector, register i in bits
  // [i*$w +: $w]; register 0 is never written and stays zero, so that every
  // read address selects a driven word.
  reg [$top:0] regs;

  always @(posedge clk or posedge rst) begin
    if (rst)
      regs <= {$all\{1'b0}};
    else if (we && wa != {$ab\{1'b0}})
      regs[wa * $w +: $w] <= wd;
  end

  assign rd1 = regs[ra1 * $w +: $w];
  assign rd2 = regs[ra2 * $w +: $w];
endmodule
END
