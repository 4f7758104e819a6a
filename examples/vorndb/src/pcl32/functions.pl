use strict;
use warnings;
our $MODEL = 'pcl32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
/* read the current program counter */
function read {
  output { bit [$m:0] dout; }
  protocol { }
}
/* load a new program counter at once (a branch or jump without delay slot) */
function write {
  input { bit [$m:0] din; }
  control { in bit we; in bit inc; }
  protocol { single_cycle_protocol { we = '1'; inc = '0'; } }
}
/* advance to the next instruction */
function increment {
  control { in bit we; in bit inc; }
  protocol { single_cycle_protocol { we = '0'; inc = '1'; } }
}
function nop {
  control { in bit we; in bit inc; }
  protocol { single_cycle_protocol { we = '0'; inc = '0'; } }
}
END
