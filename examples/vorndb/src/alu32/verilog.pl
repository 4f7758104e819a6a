use strict;
use warnings;
our $MODEL = 'alu32';
our $ROLE = 'Verilog instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'verilog';
our @LOCAL_NAMES = qw(a b op y zero neg carry ovf r c v sum dif sh compute);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $s = ($w == 32 ? 5 : 4) - 1;    # shift amount bits of b
print <<"END";
// ALU, $w bits, combinational.  op: 0000 add, 0001 sub, 0010 and, 0011 or,
// 0100 xor, 0101 nor, 0110 slt, 0111 sltu, 1000 sll, 1001 srl, 1010 sra,
// 1011 pass b, others 0.  Flags of the result: zero, neg; carry and ovf
// (signed overflow) for add and sub, 0 otherwise.
module $INST (a, b, op, y, zero, neg, carry, ovf);
  input [$m:0] a;
  input [$m:0] b;
  input [3:0] op;
  output [$m:0] y;
  output zero;
  output neg;
  output carry;
  output ovf;

  reg [$m:0] r;
  reg c;
  reg v;
  wire [$w:0] sum = {1'b0, a} + {1'b0, b};
  wire [$w:0] dif = {1'b0, a} + {1'b0, ~b} + {{$w\{1'b0}}, 1'b1};
  wire [$s:0] sh = b[$s:0];

  always @(*) begin
    r = {$w\{1'b0}};
    c = 1'b0;
    v = 1'b0;
    case (op)
      4'b0000: begin
        r = sum[$m:0];
        c = sum[$w];
        v = (a[$m] == b[$m]) && (sum[$m] != a[$m]);
      end
      4'b0001: begin
        r = dif[$m:0];
        c = dif[$w];
        v = (a[$m] != b[$m]) && (dif[$m] != a[$m]);
      end
      4'b0010: r = a & b;
      4'b0011: r = a | b;
      4'b0100: r = a ^ b;
      4'b0101: r = ~(a | b);
      4'b0110: r = {{$m\{1'b0}}, (\$signed(a) < \$signed(b))};
      4'b0111: r = {{$m\{1'b0}}, (a < b)};
      4'b1000: r = a << sh;
      4'b1001: r = a >> sh;
      4'b1010: r = \$signed(a) >>> sh;
      4'b1011: r = b;
      default: r = {$w\{1'b0}};
    endcase
  end

  assign y = r;
  assign zero = (r == {$w\{1'b0}});
  assign neg = r[$m];
  assign carry = c;
  assign ovf = v;
endmodule
END
