use strict;
use warnings;
our $MODEL = 'pcl32';
our $ROLE = 'port information';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print "clk in bit clock\n";
print "rst in bit reset\n";
print "din in bit_vector $m 0 data\n";
print "we in bit ctrl\n";
print "inc in bit ctrl\n";
print "dout out bit_vector $m 0 data\n";
