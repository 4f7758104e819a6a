use strict;
use warnings;
our $MODEL = 'alu32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
# name and operation code; shifts take the shift amount from the low bits of b.
my @ops = (['add', '0000'], ['sub', '0001'], ['and', '0010'], ['or', '0011'], ['xor', '0100'],
           ['nor', '0101'], ['slt', '0110'], ['sltu', '0111'], ['sll', '1000'], ['srl', '1001'],
           ['sra', '1010'], ['passb', '1011']);
print "/* one operation per cycle, chosen by op */\n";
for my $o (@ops) {
    my ($name, $code) = @$o;
    print <<"END";
function $name {
  input { bit [$m:0] a; bit [$m:0] b; }
  output { bit [$m:0] y; }
  control { in bit [3:0] op; }
  protocol { single_cycle_protocol { op = "$code"; } }
}
END
}
print <<"END";
/* compare: the flags of a - b */
function cmp {
  input { bit [$m:0] a; bit [$m:0] b; }
  output { bit zero; bit neg; bit carry; bit ovf; }
  control { in bit [3:0] op; }
  protocol { single_cycle_protocol { op = "0001"; } }
}
function nop {
  control { in bit [3:0] op; }
  protocol { single_cycle_protocol { op = "1111"; } }
}
END
