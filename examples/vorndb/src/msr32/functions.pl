use strict;
use warnings;
our $MODEL = 'msr32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
/* read the whole register (interrupt masks in the upper bits, flags in 3:0) */
function read {
  output { bit [$m:0] dout; }
  protocol { }
}
/* write the whole register */
function write {
  input { bit [$m:0] din; }
  control { in bit we; in bit fwe; }
  protocol { single_cycle_protocol { we = '1'; fwe = '0'; } }
}
/* update the condition flags (zero, neg, carry, ovf) from the ALU */
function set_flags {
  input { bit [3:0] flags; }
  control { in bit we; in bit fwe; }
  protocol { single_cycle_protocol { we = '0'; fwe = '1'; } }
}
function nop {
  control { in bit we; in bit fwe; }
  protocol { single_cycle_protocol { we = '0'; fwe = '0'; } }
}
END
