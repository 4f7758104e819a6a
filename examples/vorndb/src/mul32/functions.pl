use strict;
use warnings;
our $MODEL = 'mul32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
/* multiplication, low half of the product: start begins it, ready ends it, cancel drops it */
function mul {
  input { bit [$m:0] a; bit [$m:0] b; }
  output { bit [$m:0] y; }
  control { in bit start; in bit cancel; out bit ready; }
  protocol { multi_cycle_protocol { start_signal start = '1'; fin_signal ready = '1'; cancel_signal cancel = '1'; } }
}
function nop {
  control { in bit start; in bit cancel; }
  protocol { single_cycle_protocol { start = '0'; cancel = '0'; } }
}
END
