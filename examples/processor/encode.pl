#!/usr/bin/env perl
# Hand encoder for risc5 test programs: turns a program in the assembler's source syntax
# (the subset the programs use) into a memory image for $readmemh, one 32-bit word per line
# from address 0. Until the table-driven assembler exists.
#
#   encode.pl PROGRAM.s IMAGE.hex [SYMBOLS]
#
# SYMBOLS, when given, receives one "name address" line per label (hexadecimal address).
# Statements: [label:] MNEMONIC operands, [label:] .data.32 expression, .org INTEGER, .end,
# comments from ";". Registers are %r0..%r31, immediates $expression, memory operands
# expression(%rN); a bare symbol is a branch or jump target.
use strict;
use warnings;

die "usage: encode.pl PROGRAM.s IMAGE.hex [SYMBOLS]\n" unless @ARGV == 2 || @ARGV == 3;
my ($source, $image, $symbolFile) = @ARGV;

my %R = (ADD => 0x20, SUB => 0x22, AND => 0x24, OR => 0x25, SLT => 0x2a);
my %I = (ADDI => 0x08, LW => 0x23, SW => 0x2b, BEQ => 0x04);
my $MAX_ADDRESS = 0x10000;

open(my $in, '<', $source) or die "encode.pl: cannot open `$source': $!\n";
my @lines = <$in>;
close $in;

my $where = sub { my ($n, $msg) = @_; die "$source:$n: $msg\n" };

# Pass 1: addresses of labels; pass 2: words.
my (%symbols, %words, @statements);
my $lc = 0;
for my $n (1 .. @lines) {
    my $text = $lines[$n - 1];
    $text =~ s/;.*//;
    $text =~ s/^\s+|\s+$//g;
    next if $text eq '';
    if ($text =~ s/^([A-Za-z_.][A-Za-z0-9_.\$]*):\s*//) {
        $where->($n, "label `$1' defined twice") if exists $symbols{$1};
        $symbols{$1} = $lc;
    }
    next if $text eq '';
    if ($text =~ /^\.org\s+(\S+)$/) {
        my $value = integer($1) // $where->($n, "bad .org operand `$1'");
        $where->($n, ".org address must be word aligned") if $value % 4;
        $lc = $value;
        next;
    }
    last if $text eq '.end';
    $where->($n, "address beyond the image") if $lc >= $MAX_ADDRESS;
    push @statements, [$n, $lc, $text];
    $lc += 4;
}

for my $st (@statements) {
    my ($n, $address, $text) = @$st;
    my $word = encode($n, $address, $text);
    $where->($n, "two statements at address " . sprintf('0x%x', $address))
        if exists $words{$address};
    $words{$address} = $word;
}

my $last = 0;
for (keys %words) { $last = $_ if $_ > $last }
open(my $out, '>', $image) or die "encode.pl: cannot write `$image': $!\n";
for (my $a = 0; $a <= $last; $a += 4) {
    printf $out "%08x\n", $words{$a} // 0;
}
close $out or die "encode.pl: cannot write `$image': $!\n";

if (defined $symbolFile) {
    open(my $sym, '>', $symbolFile) or die "encode.pl: cannot write `$symbolFile': $!\n";
    printf $sym "%s %08x\n", $_, $symbols{$_} for sort keys %symbols;
    close $sym or die "encode.pl: cannot write `$symbolFile': $!\n";
}

sub integer {
    my ($t) = @_;
    return oct($t) if $t =~ /^0[xX][0-9a-fA-F]+$/ || $t =~ /^0[bB][01]+$/ || $t =~ /^0[0-7]*$/;
    return $t + 0 if $t =~ /^[1-9][0-9]*$/;
    return undef;
}

# Expressions: terms (numbers, symbols, "."), unary - and ~, binary + and -.
sub expression {
    my ($n, $address, $t) = @_;
    my @tokens = $t =~ /\s*(0[xX][0-9a-fA-F]+|0[bB][01]+|\d+|[A-Za-z_.][A-Za-z0-9_.\$]*|[-+~])/g;
    my $joined = join('', @tokens);
    (my $squeezed = $t) =~ s/\s+//g;
    $where->($n, "bad expression `$t'") if $joined ne $squeezed || !@tokens;
    my ($value, $op) = (0, '+');
    while (@tokens) {
        my $sign = 1;
        my $invert = 0;
        my $tok = shift @tokens;
        if ($tok eq '-' || $tok eq '~') {
            $sign = -1 if $tok eq '-';
            $invert = 1 if $tok eq '~';
            $tok = shift @tokens // $where->($n, "bad expression `$t'");
        }
        my $term;
        if ($tok eq '.') { $term = $address }
        elsif (defined(my $i = integer($tok))) { $term = $i }
        elsif ($tok =~ /^[A-Za-z_]/) {
            $where->($n, "undefined symbol `$tok'") unless exists $symbols{$tok};
            $term = $symbols{$tok};
        } else { $where->($n, "bad expression `$t'") }
        $term = ~$term & 0xffffffff if $invert;
        $term *= $sign;
        $value = $op eq '+' ? $value + $term : $value - $term;
        last unless @tokens;
        $op = shift @tokens;
        $where->($n, "bad expression `$t'") unless $op eq '+' || $op eq '-';
    }
    return $value;
}

sub register {
    my ($n, $t) = @_;
    $t =~ s/^\s+|\s+$//g;
    $where->($n, "`$t' is not a register %r0..%r31") unless $t =~ /^%r([0-9]+)$/ && $1 < 32;
    return $1 + 0;
}

sub immediate16 {
    my ($n, $value, $what) = @_;
    $where->($n, "$what $value does not fit in 16 bits") if $value < -32768 || $value > 65535;
    return $value & 0xffff;
}

sub encode {
    my ($n, $address, $text) = @_;
    if ($text =~ /^\.data\.32\s+(.+)$/) {
        return expression($n, $address, $1) & 0xffffffff;
    }
    my ($mnemonic, $rest) = $text =~ /^([A-Za-z]+)\s*(.*)$/
        or $where->($n, "cannot read `$text'");
    $mnemonic = uc $mnemonic;
    my @ops = map { s/^\s+|\s+$//gr } split /,/, $rest;
    my $want = sub {
        $where->($n, "$mnemonic takes $_[0] operands") unless @ops == $_[0];
    };
    if (exists $R{$mnemonic}) { # rd, rs, rt
        $want->(3);
        my ($rd, $rs, $rt) = map { register($n, $_) } @ops;
        return ($rs << 21) | ($rt << 16) | ($rd << 11) | $R{$mnemonic};
    }
    if ($mnemonic eq 'MTSR') { # rs
        $want->(1);
        return (register($n, $ops[0]) << 21) | 0x11;
    }
    if ($mnemonic eq 'ADDI') { # rt, rs, $imm
        $want->(3);
        $where->($n, "ADDI needs an immediate \$expression") unless $ops[2] =~ /^\$(.+)$/;
        my $imm = immediate16($n, expression($n, $address, $1), 'immediate');
        return ($I{ADDI} << 26) | (register($n, $ops[1]) << 21) | (register($n, $ops[0]) << 16)
            | $imm;
    }
    if ($mnemonic eq 'LW' || $mnemonic eq 'SW') { # rt, e(rs)
        $want->(2);
        my ($disp, $base) = $ops[1] =~ /^(.*)\(\s*(%r\d+)\s*\)$/
            or $where->($n, "$mnemonic needs a memory operand expression(%rN)");
        my $imm = immediate16($n, $disp eq '' ? 0 : expression($n, $address, $disp), 'offset');
        return ($I{$mnemonic} << 26) | (register($n, $base) << 21)
            | (register($n, $ops[0]) << 16) | $imm;
    }
    if ($mnemonic eq 'BEQ') { # rs, rt, label: words from the delay slot
        $want->(3);
        my $delta = expression($n, $address, $ops[2]) - ($address + 4);
        $where->($n, "branch target not word aligned") if $delta % 4;
        my $imm = immediate16($n, $delta / 4, 'branch offset');
        $where->($n, "branch offset out of range") if $delta / 4 > 32767;
        return ($I{BEQ} << 26) | (register($n, $ops[0]) << 21) | (register($n, $ops[1]) << 16)
            | $imm;
    }
    if ($mnemonic eq 'J') { # label: bits 27..2
        $want->(1);
        my $target = expression($n, $address, $ops[0]);
        $where->($n, "jump target not word aligned") if $target % 4;
        $where->($n, "jump target outside the delay slot's 256 MB region")
            if ($target >> 28) != (($address + 4) >> 28);
        return (0x02 << 26) | (($target >> 2) & 0x3ffffff);
    }
    $where->($n, "unknown mnemonic `$mnemonic'");
}
