# --- argument handling shared by every script of this database ---
# The caller sets $MODEL, $ROLE and @PARAMS (declared order); instance scripts
# also set $NS_REQUIRED, $HDL (vhdl, verilog or c++) and @LOCAL_NAMES (the
# model's port and internal names, which the instance name must not hide) and
# include names.pl first.  Every argument is data: it is matched against a
# fixed pattern and never evaluated or handed to a shell.
# A bad argument ends the script with status 255, which fails the query: the
# library fails a script run on every status but 0 and 100 (code 48), and on
# 100 too, though it delivers the output then (code 49).
our ($NS, $INST, $SEL, $DATA, %P);
my %PARAM_RE = (
    bit_width => qr/\A(?:16|32)\z/,
    num_regs  => qr/\A(?:8|16|32)\z/,
);
sub fail { print STDERR "$MODEL ($ROLE): $_[0]\n"; exit 255; }
{
    no warnings 'once';
    my @arg = @ARGV;
    my $np = scalar @PARAMS;
    my $plist = join(' ', @PARAMS);
    if ($ROLE eq 'estimate') {
        fail("usage: max|typ|min $plist data_file") unless @arg == $np + 2;
        $SEL = shift @arg;
        $DATA = pop @arg;
        fail('the selector must be max, typ or min') unless $SEL =~ /\A(?:max|typ|min)\z/;
    } elsif ($ROLE =~ /instance/) {
        if (@arg == $np + 2) {
            $NS = shift @arg;
            fail('malformed namespace') unless $NS =~ /\A[A-Za-z_][A-Za-z0-9_]*\z/;
        } elsif (@arg != $np + 1) {
            fail("usage: " . ($main::NS_REQUIRED ? 'namespace' : '[namespace]') . " instance $plist");
        }
        fail('missing namespace') if $main::NS_REQUIRED && !defined $NS;
        $INST = shift @arg;
        my $hdl = $main::HDL;
        fail('malformed instance name') unless $INST =~ $main::ID_RE{$hdl};
        fail('the instance name is a reserved word')
            if grep { lc($_) eq lc($INST) } @{$main::KEYWORDS{$hdl}};
        fail('the instance name clashes with a name inside the model')
            if grep { lc($_) eq lc($INST) } @main::LOCAL_NAMES;
    } else {
        fail("usage: $plist") unless @arg == $np;
    }
    for my $i (0 .. $#PARAMS) {
        my $k = $PARAMS[$i];
        fail("malformed $k") unless defined $arg[$i] && $arg[$i] =~ $PARAM_RE{$k};
        $P{$k} = $arg[$i];
    }
}
# --- end of argument handling ---
