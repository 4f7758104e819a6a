use strict;
use warnings;
our $MODEL = 'ir32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
/* read the instruction held for decoding */
function read {
  output { bit [$m:0] dout; }
  protocol { }
}
/* take the fetched instruction */
function write {
  input { bit [$m:0] din; }
  control { in bit we; }
  protocol { single_cycle_protocol { we = '1'; } }
}
function nop {
  control { in bit we; }
  protocol { single_cycle_protocol { we = '0'; } }
}
END
