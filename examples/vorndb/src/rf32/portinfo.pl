use strict;
use warnings;
our $MODEL = 'rf32';
our $ROLE = 'port information';
our @PARAMS = qw(bit_width num_regs);
#@include args.pl
my $m = $P{bit_width} - 1;
my $a = { 8 => 3, 16 => 4, 32 => 5 }->{$P{num_regs}} - 1;
print <<"END";
clk in bit clock
rst in bit reset
ra1 in bit_vector $a 0 data
ra2 in bit_vector $a 0 data
wa in bit_vector $a 0 data
wd in bit_vector $m 0 data
we in bit ctrl
rd1 out bit_vector $m 0 data
rd2 out bit_vector $m 0 data
END
