use strict;
use warnings;
our $MODEL = 'imem32';
our $ROLE = 'port information';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
print <<"END";
clk in bit clock
rst in bit reset
addr in bit_vector $m 0 data
req in bit ctrl
cancel in bit ctrl
dout out bit_vector $m 0 data
ack out bit ctrl
aderr out bit data
addr2mem out bit_vector $m 0 data
data2mem out bit_vector $m 0 data
req2mem out bit data
rw2mem out bit data
mode2mem out bit_vector 1 0 data
ext2mem out bit data
cancel2mem out bit data
data2cpu in bit_vector $m 0 data
ack2cpu in bit data
aderr2cpu in bit data
END
