use strict;
use warnings;
our $MODEL = 'alu32';
our $ROLE = 'port information';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
a in bit_vector $m 0 data
b in bit_vector $m 0 data
op in bit_vector 3 0 ctrl
y out bit_vector $m 0 data
zero out bit data
neg out bit data
carry out bit data
ovf out bit data
END
