use strict;
use warnings;
our $MODEL = 'dmem32';
our $ROLE = 'function description';
our @PARAMS = qw(bit_width);
#@include args.pl
my $m = $P{bit_width} - 1;
my $ctl = "control { in bit req; in bit rw; in bit [1:0] mode; in bit ext; in bit cancel; out bit ack; }";
my $mc = "start_signal req = '1'; fin_signal ack = '1'; cancel_signal cancel = '1';";
# name, rw, mode, ext: mode "10" is a whole word, "01" a half word, "00" a byte;
# ext asks the memory to sign-extend a loaded half word or byte.
my @loads = (['read', '10', '0'], ['read_half', '01', '1'], ['read_uhalf', '01', '0'],
             ['read_byte', '00', '1'], ['read_ubyte', '00', '0']);
my @stores = (['write', '10'], ['write_half', '01'], ['write_byte', '00']);
print "/* loads and stores take several cycles: req starts them, ack ends them */\n";
for my $f (@loads) {
    my ($name, $mode, $ext) = @$f;
    print <<"END";
function $name {
  input { bit [$m:0] addr; }
  output { bit [$m:0] dout; }
  $ctl
  protocol { multi_cycle_protocol { $mc rw = '0'; mode = "$mode"; ext = '$ext'; } }
}
END
}
for my $f (@stores) {
    my ($name, $mode) = @$f;
    print <<"END";
function $name {
  input { bit [$m:0] addr; bit [$m:0] din; }
  $ctl
  protocol { multi_cycle_protocol { $mc rw = '1'; mode = "$mode"; ext = '0'; } }
}
END
}
print <<"END";
/* set after a misaligned access or an error reported by the memory */
function address_error {
  output { bit aderr; }
  protocol { }
}
/* idle: no access starts; rw, mode and ext keep no idle value, so that they stay
   with their access while the memory stage waits for ack */
function nop {
  control { in bit req; in bit cancel; }
  protocol { single_cycle_protocol { req = '0'; cancel = '0'; } }
}
END
