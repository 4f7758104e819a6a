use strict;
use warnings;
our $MODEL = 'rf32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width num_regs);
#@include args.pl
my $m = $P{bit_width} - 1;
my $a = { 8 => 3, 16 => 4, 32 => 5 }->{$P{num_regs}} - 1;
print <<"END";
/* two independent read ports; register 0 always reads as zero */
function read {
  input { bit [$a:0] ra1; }
  output { bit [$m:0] rd1; }
  protocol { }
}
function read2 {
  input { bit [$a:0] ra2; }
  output { bit [$m:0] rd2; }
  protocol { }
}
/* write at the end of the cycle; writes to register 0 are dropped */
function write {
  input { bit [$a:0] wa; bit [$m:0] wd; }
  control { in bit we; }
  protocol { single_cycle_protocol { we = '1'; } }
}
function nop {
  control { in bit we; }
  protocol { single_cycle_protocol { we = '0'; } }
}
END
