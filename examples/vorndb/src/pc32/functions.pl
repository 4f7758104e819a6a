use strict;
use warnings;
our $MODEL = 'pc32';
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
/* a delayed branch target: taken by the next increment (the one that fetches
   past the delay slot), at once when that increment comes in the same cycle */
function write {
  input { bit [$m:0] din; }
  control { in bit we; }
  protocol { single_cycle_protocol { we = '1'; } }
}
/* load a new program counter at once, dropping a pending target (interrupt entry) */
function load {
  input { bit [$m:0] din; }
  control { in bit we; in bit inc; }
  protocol { single_cycle_protocol { we = '1'; inc = '1'; } }
}
/* advance to the next instruction, or to the pending target */
function increment {
  control { in bit inc; }
  protocol { single_cycle_protocol { inc = '1'; } }
}
function nop {
  control { in bit we; in bit inc; }
  protocol { single_cycle_protocol { we = '0'; inc = '0'; } }
}
END
