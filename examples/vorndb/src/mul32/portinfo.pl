use strict;
use warnings;
our $MODEL = 'mul32';
our $ROLE = 'port information';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
clk in bit clock
rst in bit reset
a in bit_vector $m 0 data
b in bit_vector $m 0 data
start in bit ctrl
cancel in bit ctrl
y out bit_vector $m 0 data
ready out bit ctrl
END
