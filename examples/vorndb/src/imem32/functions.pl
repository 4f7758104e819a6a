use strict;
use warnings;
our $MODEL = 'imem32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
/* instruction fetch: req starts it, ack ends it, cancel drops it (branch taken) */
function read {
  input { bit [$m:0] addr; }
  output { bit [$m:0] dout; }
  control { in bit req; in bit cancel; out bit ack; }
  protocol { multi_cycle_protocol { start_signal req = '1'; fin_signal ack = '1'; cancel_signal cancel = '1'; } }
}
/* set after a misaligned fetch or an error reported by the memory */
function address_error {
  output { bit aderr; }
  protocol { }
}
function nop {
  control { in bit req; in bit cancel; }
  protocol { single_cycle_protocol { req = '0'; cancel = '0'; } }
}
END
