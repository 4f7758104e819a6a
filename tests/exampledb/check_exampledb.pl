#!/usr/bin/perl
# Checks of the example model database, or of models of one's own.
#   check_exampledb.pl [--vectors DIR] [--model NAME]... ROOT WORKDIR CHECK
# with ORVANE_VERSION set to the project's version.
# ROOT is the database root, WORKDIR a scratch directory, DIR the folder of the test vectors
# (MODEL.vec; default vectors/ beside this script); with --model only the models named are
# checked (sources always looks at the whole database). CHECK one of
#   tags       every database file is well formed for the library's scanner
#   sources    the model files are what src/mkvorn.pl assembles from the sources
#   texts      port information and function descriptions parse as the generator reads them
#   args       every script refuses missing, extra and malformed arguments (judged by
#              its status alone), an instance script also each reserved word its text
#              uses, and takes a namespace before the instance
#   estimates  every estimation script prints a number; data and scripts agree
#   verilog    instances pass iverilog, verilator -Wall and yosys synthesis; ports match
#   vhdl       instances analyse with ghdl (93 and 08), synthesise; ports match
#   systemc    header and program compile and link against SystemC; ports match
#   behaviour  each language's instance passes the model's test vectors (vectors/)
# Scripts run as the library runs them: a script file with the interpreter
# line and notice lines, perl started directly with the argument vector
# ([namespace] instance, then the parameter values in declared order).
# Each check reads what a model has; a design level, language or item that it
# lacks is a line "skip: ...", never a failure.
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Path qw(make_path);
use File::Spec;
use Getopt::Long qw(GetOptions);
use JSON::PP ();
use lib dirname(File::Spec->rel2abs(__FILE__));
use VornScan qw(read_text element content attr_element cdata trim model_block design_block
                est_block PLAIN_TAGS ATTR_TAGS);
use ExampleDb;
use Benches;
use HdlKeywords qw(keywords_used);

my $USAGE = "usage: check_exampledb.pl [--vectors DIR] [--model NAME]... ROOT WORKDIR CHECK\n";
my $VECTORS = File::Spec->catdir(dirname(File::Spec->rel2abs(__FILE__)), 'vectors');
my @only;
GetOptions('vectors=s' => \$VECTORS, 'model=s' => \@only) or die $USAGE;
die $USAGE unless @ARGV == 3;
my $CHECK = $ARGV[2];
setup($ARGV[0], "$ARGV[1]/$CHECK", @only);

# ---------------------------------------------------------------- tags

my %CDATA_HOLDERS = map { $_ => 1 } qw(script function_port function_conv function_description
                                        instance entity testvector synthesis);

sub check_tags {
    my %plain = map { $_ => 1 } @{PLAIN_TAGS()};
    my %attr = map { $_ => 1 } @{ATTR_TAGS()};
    my @files = ("$ROOT/vorndbstruct", "$ROOT/vornlang", "$ROOT/vorncell", map { $_->{path} } models());
    for my $f (@files) {
        my $t = read_text($f);
        my @stack;
        my $bad = sub { failure("$f: $_[0]"); };
        my $pos = 0;
        my $ok = 1;
        while ($ok && $t =~ /\G(.*?)(<!--|<!\[|<\/?|\z)/gcs) {
            my $tok = $2;
            last if $tok eq '';
            if ($tok eq '<!--') {
                unless ($t =~ /\G.*?-->/gcs) { $bad->('unclosed comment'); $ok = 0; }
                next;
            }
            if ($tok eq '<![') {
                unless ($t =~ /\GCDATA\[(.*?)\]\]>/gcs) { $bad->('broken CDATA section'); $ok = 0; next; }
                my $body = $1;
                my @why = cdata_hazards($body, \%plain, \%attr);
                if (@why) { $bad->("CDATA text the scanner would misread: @why"); $ok = 0; }
                if (!cdata_allowed(\@stack)) {
                    $bad->('CDATA outside a text item or script');
                    $ok = 0;
                }
                next;
            }
            # Like the library's scanner, a "<" is text unless it reaches a ">" before another
            # "<" and names a tag of the database there; a ">" is always text.
            my $at = pos($t);
            unless ($t =~ /\G([^<>]*)>/gc && names_tag($tok, $1, \%plain, \%attr)) {
                pos($t) = $at;
                next;
            }
            my $inner = $1;
            if ($tok eq '</') {
                my $name = trim($inner);
                if (!@stack || $stack[-1] ne $name) {
                    $bad->("end tag $name does not close " . (@stack ? $stack[-1] : 'anything'));
                    $ok = 0;
                } else {
                    pop @stack;
                }
                next;
            }
            my $name = trim($inner);
            if ($plain{$name}) {
                push @stack, $name;
            } elsif ($inner =~ /\A[ \t\n]*(\S+) name="([^"]*)"\z/ && $attr{$1}) {
                push @stack, $1;
            } else {
                $bad->("unknown or malformed tag <$inner>");
                $ok = 0;
            }
            if (grep { $_ eq $stack[-1] } @stack[0 .. $#stack - 1]) {
                $bad->("<$stack[-1]> nested in an element of its own name");
                $ok = 0;
            }
        }
        if ($ok && @stack) { failure("$f: unclosed <$stack[-1]>"); $ok = 0; }
        note("$f well formed") if $ok;
    }
}

# Whether the scanner reads "<" (or "</"), INNER and ">" as a tag: when the first word of the
# trimmed inner text (all of it for an end tag) is one of the database's tag names.
sub names_tag {
    my ($tok, $inner, $plain, $attr) = @_;
    my $name = trim($inner);
    $name = (split(/ /, $name, 2))[0] // '' if $tok eq '<';
    return $plain->{$name} || $attr->{$name};
}

# Where a CDATA block is read: as a text item's text or a script, and in an estimation
# method's index or key, where the library runs the first one it finds.
sub cdata_allowed {
    my ($stack) = @_;
    return 0 unless @$stack;
    my $in = $stack->[-1];
    return 1 if $CDATA_HOLDERS{$in};
    return ($in eq 'est_index' || $in eq 'parameters')
        && grep { $_ eq 'estimation_method' } @$stack;
}

# Pieces of a CDATA body that the library's scanner, which does not skip
# CDATA sections, would take for a tag, a comment or another section.
sub cdata_hazards {
    my ($body, $plain, $attr) = @_;
    my @why;
    push @why, 'a comment opening' if index($body, '<!--') >= 0;
    push @why, 'a CDATA opening' if index($body, '<![') >= 0;
    while ($body =~ /<([^<>]*)>/g) {
        my $tag = $1;
        my $inner = trim($tag);
        $inner = trim($inner) if $inner =~ s{\A/}{};
        my $first = (split(/ /, $inner, 2))[0] // '';
        push @why, "<$tag>" if $plain->{$inner} || $attr->{$first} || $attr->{$inner};
    }
    return @why;
}

# ---------------------------------------------------------------- sources

sub check_sources {
    my $out = "$WORK/assembled";
    return unless run_tool('mkvorn', 'perl', "$ROOT/src/mkvorn.pl", $out);
    my @files = ('vorndbstruct', 'vornlang', 'vorncell', map { File::Spec->abs2rel($_->{path}, $ROOT) } all_models());
    my $n = 0;
    my $assembled = `cd '$out' && find . -type f | sort`;
    my @made = map { s{\A\./}{}r } split(/\n/, $assembled);
    my %listed = map { $_ => 1 } @files;
    for my $f (@made) {
        failure("mkvorn.pl makes $f, which the structure file does not list") unless $listed{$f};
    }
    for my $f (@files) {
        if (!-e "$out/$f") { failure("$f is not made by mkvorn.pl"); next; }
        if (read_text("$out/$f") ne read_text("$ROOT/$f")) {
            failure("$f differs from what mkvorn.pl assembles; run perl src/mkvorn.pl");
            next;
        }
        $n++;
    }
    note("$n files up to date") if $n == @files;
}

# ---------------------------------------------------------------- texts

# The generator's reading of a function description (word structure, ports
# with name, direction and exact bounds, control ports, protocols).
sub check_function_text {
    my ($text, $ports) = @_;
    my %port = map { $_->{name} => $_ } @$ports;
    $text =~ s{/\*.*?\*/}{ }gs;
    die "unclosed comment\n" if $text =~ m{/\*};
    my @w = grep { defined && $_ ne '' } split(/[ \t\n]+|([;{}])/, $text);
    my $i = 0;
    my $next = sub { die "text ends early\n" if $i >= @w; return $w[$i++]; };
    my $expect = sub { my $x = $next->(); die "expected '$_[0]', got '$x'\n" unless $x eq $_[0]; };
    my $find = sub {
        my ($name, $dir, $msb, $lsb) = @_;
        my $p = $port{$name} or die "no port $name\n";
        die "port $name is not $dir [$msb:$lsb]\n"
            unless $p->{dir} eq $dir && $p->{msb} == $msb && $p->{lsb} == $lsb;
        return $p;
    };
    my $entry = sub {    # words up to ";": NAME or RANGE NAME
        my @e;
        while ((my $x = $next->()) ne ';') { push @e, $x; }
        return ($e[0], 0, 0) if @e == 1;
        die "bad entry '@e'\n" unless @e == 2 && $e[0] =~ /\A\[(\d+):(\d+)\]\z/;
        return ($e[1], $1, $2);
    };
    my %functions;
    while ($i < @w) {
        $expect->('function');
        my $fname = $next->();
        die "function $fname given twice\n" if $functions{$fname}++;
        $expect->('{');
        my (%ctrl, $protocol);
        my $outputs = 0;
        while ((my $sec = $next->()) ne '}') {
            $expect->('{');
            if ($sec eq 'input' || $sec eq 'output') {
                while ((my $x = $next->()) ne '}') {
                    die "expected bit, got $x\n" unless $x eq 'bit';
                    my ($name, $msb, $lsb) = $entry->();
                    $find->($name, $sec eq 'input' ? 'in' : 'out', $msb, $lsb);
                    $outputs++ if $sec eq 'output';
                }
            } elsif ($sec eq 'control') {
                while ((my $x = $next->()) ne '}') {
                    die "expected in or out, got $x\n" unless $x eq 'in' || $x eq 'out';
                    $expect->('bit');
                    my ($name, $msb, $lsb) = $entry->();
                    my $p = $find->($name, $x, $msb, $lsb);
                    die "control port $name is not a ctrl port\n" unless $p->{kind} eq 'ctrl';
                    $ctrl{$name} = $p;
                }
            } elsif ($sec eq 'protocol') {
                $protocol = 'null';
                while ((my $kind = $next->()) ne '}') {
                    die "unknown protocol $kind\n"
                        unless $kind eq 'single_cycle_protocol' || $kind eq 'multi_cycle_protocol';
                    $protocol = $kind;
                    $expect->('{');
                    my %seen;
                    while ((my $x = $next->()) ne '}') {
                        my $signal = $x =~ /\A(start|fin|cancel)_signal\z/ ? $1 : '';
                        die "$x only in a multi-cycle protocol\n"
                            if $signal && $kind ne 'multi_cycle_protocol';
                        my $pname = $signal ? $next->() : $x;
                        my $p = $ctrl{$pname} or die "$pname is not a control port of $fname\n";
                        $expect->('=');
                        my $v = $next->();
                        $expect->(';');
                        die "value $v is no quoted bit string\n" unless $v =~ /\A(['"])([01]+)\1\z/;
                        my $bits = $2;
                        die "$pname = $v: width\n" unless length($bits) == $p->{msb} - $p->{lsb} + 1;
                        die "$signal signal must be one bit\n" if $signal && $v !~ /\A'[01]'\z/;
                        $seen{$signal} = 1 if $signal;
                    }
                    die "multi-cycle protocol of $fname without start and fin\n"
                        if $kind eq 'multi_cycle_protocol' && !($seen{start} && $seen{fin});
                }
            } else {
                die "unknown section $sec\n";
            }
        }
        die "function $fname has no protocol section\n" unless defined $protocol;
        $functions{$fname} = { protocol => $protocol, outputs => $outputs, ctrl => \%ctrl };
    }
    return \%functions;
}

sub check_texts {
    for my $m (models()) {
        for my $level (@LEVELS) {
            my $t = $m->{text};
            my ($b, $e, $params) = level_block($m, $level) or next;
            my @params = @$params;
            failure("$m->{name} $level: bit_width is not declared")
                unless grep { $_->[0] eq 'bit_width' } @params;
            my %item;
            for my $name (qw(function_port function_conv function_description)) {
                $item{$name} = eval { text_item($t, $b, $e, $name) };
                if ($@) { failure("$m->{name} $level: $@"); next; }
                skip("$m->{name} $level has no $name") unless $item{$name};
            }
            for my $values (combinations(@params)) {
                my $what = "$m->{name} $level (@$values)";
                # Text for people, of any form: it only has to be delivered.
                my $description = $item{function_description};
                if ($description && !eval { item_text($description, 'function_description', @$values); 1 }) {
                    failure("$what $@");
                }
                next unless $item{function_port};
                my @ports = eval { port_info($m, $level, $values) };
                if ($@) { failure("$what port information: $@"); next; }
                my %names;
                failure("$what: port $_->{name} given twice") for grep { $names{$_->{name}}++ } @ports;
                my $functions = '';
                if ($item{function_conv}) {
                    my $f = eval {
                        my $text = item_text($item{function_conv}, 'function', @$values);
                        check_function_text($text, \@ports);
                    };
                    if ($@) { failure("$what function description: $@"); next; }
                    # A nop is optional: without one the generator holds the control inputs at
                    # zeros while their stage cannot use them; with one, at its values.
                    my @ctrl = grep { $_->{kind} eq 'ctrl' && $_->{dir} eq 'in' } @ports;
                    failure("$what: nop is not single-cycle")
                        if @ctrl && $f->{nop} && $f->{nop}{protocol} ne 'single_cycle_protocol';
                    failure("$what: read must have exactly one output")
                        if $f->{read} && $f->{read}{outputs} != 1;
                    $functions = ', functions ' . join(' ', sort keys %$f);
                }
                note("$what: " . scalar(@ports) . " ports$functions");
            }
        }
    }
    return unless whole_database();
    my @multi;
    for my $m (models()) {
        my ($b, $e) = model_block($m->{text}, 'rt') or next;
        my $out = eval {
            my $conv = text_item($m->{text}, $b, $e, 'function_conv');
            my @first = map { $_->[1][0] } parameters($m->{text}, $b, $e);
            $conv ? item_text($conv, 'function', @first) : '';
        } // '';
        push @multi, $m->{name} if $out =~ /multi_cycle_protocol/;
    }
    @multi ? note("multi-cycle functions in @multi") : failure('no model has a multi-cycle function');
}

# ---------------------------------------------------------------- args

sub check_args {
    my @bad_values = ('', '64', '32;touch x', '$(id)', "32\n", '3 2');
    for my $m (models()) {
        my $t = $m->{text};
        my $level = first_level($m) or next;
        my ($b, $e, $params) = level_block($m, $level) or next;
        my @params = @$params;
        my @good = map { $_->[1][0] } @params;
        my %items = ('port information' => 'function_port', 'function description' => 'function_conv');
        $items{$_} = 'instance' for @LANGS;
        for my $what (sort keys %items) {
            my $is_instance = $items{$what} eq 'instance';
            my $ns = $what =~ /SystemC/;
            my $item = eval {
                $is_instance ? instance_item($t, $b, $e, $what) : text_item($t, $b, $e, $items{$what});
            };
            if ($@) { failure("$m->{name} $what: $@"); next; }
            if (!$item) {
                skip("$m->{name} $level has no " . ($is_instance ? "$what instance" : $items{$what}));
                next;
            }
            if (!defined $item->{script}) {
                skip("$m->{name} $level $what is plain text, run by no script");
                next;
            }
            my $src = $item->{script};
            my @head = $is_instance ? (($ns ? ($NS) : ()), 'u0') : ();
            my @cases = (
                ['no arguments', []],
                ['a missing value', [@head, @good[0 .. $#good - 1]]],
                ['an extra argument', [@head, @good, 'x', 'y']],
            );
            for my $i (0 .. $#good) {
                for my $v (@bad_values) {
                    my @a = @good;
                    $a[$i] = $v;
                    push @cases, ["$params[$i][0]='$v'", [@head, @a]];
                }
            }
            # The text of the good arguments: an instance script must also refuse each reserved
            # word the text uses (a module named so is no module), and the same text must come
            # with a namespace before the instance, which the library hands every instance
            # script when its caller gives one.
            my ($good_status, $good_out, $good_err) = run_script($src, @head, @good);
            if ($is_instance) {
                my %reserved = (vhdl => 'entity', Verilog => 'module');
                my ($port) = map { $_->{name} } eval { port_info($m, $level, \@good) };
                my %tried;
                my @names = grep { !$tried{$_}++ }
                    ('1abc', 'a;b', 'a b', 'x$y', $reserved{$what} // 'class',
                     keywords_used($what, $good_out), $port // (), '');
                for my $name (@names) {
                    push @cases, ["instance '$name'", [($ns ? ($NS) : ()), $name, @good]];
                }
                push @cases, ['no namespace', ['u0', @good]] if $ns;
                push @cases, ["namespace 'a-b'", ['a-b', 'u0', @good]] if $ns;
            }
            my $bad = 0;
            for my $case (@cases) {
                my ($label, $args) = @$case;
                my ($status, $out, $err) = run_script($src, @$args);
                # The library judges a script by its status alone.
                if (library_ok($status)) {
                    failure("$m->{name} $what with $label: status $status, stderr '$err'");
                    $bad++;
                }
            }
            if (-e "x") { failure("a script ran a command from its arguments"); unlink("x"); }
            if (!library_ok($good_status)) {
                failure("$m->{name} $what with good arguments: status $good_status, stderr '$good_err'");
                $bad++;
            } elsif ($is_instance && !$ns) {
                my ($status, $out, $err) = run_script($src, $NS, @head, @good);
                if (!library_ok($status) || $out ne $good_out) {
                    failure("$m->{name} $what with namespace '$NS': status $status, "
                            . ($out ne $good_out && library_ok($status) ? 'another text' : "stderr '$err'"));
                    $bad++;
                }
            }
            note("$m->{name} $what: " . scalar(@cases) . " bad argument vectors refused") unless $bad;
        }
        # Estimation scripts: selector, parameter values, data file.
        write_file("$WORK/good.dat", '<data name="32"> 100 </data>');
        write_file("$WORK/empty.dat", '<data name="16"> 100 </data>');
        for my $kind (map { $_->[0] } @EST) {
            est_block($t, $b, $e, 'data', $kind, $CELL_LIBRARY)
                or do { skip("$m->{name} $level has no $kind estimate for $CELL_LIBRARY"); next };
            my ($mb, $me) = est_block($t, $b, $e, 'method', $kind) or do { failure("$m->{name} $kind: no method"); next };
            my $src = cdata($t, $mb, $me);
            defined $src or do { skip("$m->{name} $level $kind estimate has no script"); next };
            my @bw16 = map { $_->[0] eq 'bit_width' ? '16' : $_->[1][0] } @params;
            my @cases = (
                ['no arguments', []],
                ['no data file', ['max', @bw16]],
                ['selector avg', ['avg', @bw16, "$WORK/good.dat"]],
                ['a missing data file', ['max', @bw16, "$WORK/none.dat"]],
                ['data without a 32-bit entry', ['typ', @bw16, "$WORK/empty.dat"]],
                ["bit_width '16;id'", ['min', map({ $_ eq '16' ? '16;id' : $_ } @bw16), "$WORK/good.dat"]],
            );
            my $bad = 0;
            for my $case (@cases) {
                my ($status, $out, $err) = run_script($src, @{$case->[1]});
                next unless library_ok($status);
                failure("$m->{name} $kind estimate with $case->[0]: status $status, stderr '$err'");
                $bad++;
            }
            note("$m->{name} $kind estimate: " . scalar(@cases) . " bad argument vectors refused") unless $bad;
        }
    }
}

# ---------------------------------------------------------------- estimates

sub check_estimates {
    for my $m (models()) {
        for my $level (@LEVELS) {
            my ($b, $e, $params) = level_block($m, $level) or next;
            check_estimate($m, $level, $b, $e, $params, @$_) for @EST;
        }
    }
}

my $NUMBER = qr/[-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?/;

# One kind of estimate of a model block, read as the library reads it: the cell library's data
# gives the value of each bit width it holds, the method's script (the key's, or the index's
# first) any other, and only shape is translated (into gates). Where both give a value, they
# must agree.
sub check_estimate {
    my ($m, $level, $b, $e, $params, $kind, $index) = @_;
    my $t = $m->{text};
    my @params = @$params;
    my $what = "$m->{name} $level $kind";
    my ($db, $de) = est_block($t, $b, $e, 'data', $kind, $CELL_LIBRARY)
        or return skip("$m->{name} $level has no $kind estimate for $CELL_LIBRARY");
    return failure("$what: bit_width is not declared")
        unless grep { $_->[0] eq 'bit_width' } @params;
    my ($mb, $me) = est_block($t, $b, $e, 'method', $kind) or return failure("$what: no method");
    my ($ib, $ie) = attr_element($t, 'est_index', $index, $db, $de)
        or return failure("$what: no data index $index");
    my ($jb, $je) = attr_element($t, 'est_index', $index, $mb, $me)
        or return failure("$what: no method index $index");
    my ($tb, $te) = element($t, 'translate', $ib, $ie);
    my ($gb, $ge) = $tb ? attr_element($t, 'translate_value', 'gate', $tb, $te) : ();
    if ($kind eq 'shape' || defined $gb) {
        my $gate = defined $gb ? trim(substr($t, $gb, $ge - $gb)) : '';
        failure("$what: no translation to gate") unless $gate =~ /\A[0-9.]+\z/ && $gate > 0;
    }
    failure("$what: no unit") unless defined content($t, 'unit', $ib, $ie);
    for my $values (combinations(@params)) {
        my %v = map { $params[$_][0] => $values->[$_] } 0 .. $#params;
        my $key = join(',', map { $v{$_->[0]} } grep { $_->[0] ne 'bit_width' } @params);
        my ($pb, $pe) = attr_element($t, 'parameters', $key, $ib, $ie)
            or do { failure("$what: no data for key '$key'"); next };
        my $src = estimation_script($t, $jb, $je, $key);
        my $from_data = 0;
        my @blocks = (['', 'max', element($t, 'max', $pb, $pe)],
                      (map { [$_, 'typ', attr_element($t, 'priority', $_, $pb, $pe)] }
                           qw(area delay power)),
                      ['', 'min', element($t, 'min', $pb, $pe)]);
        for my $blk (@blocks) {
            my ($prio, $sel, $cb, $ce) = @$blk;
            if (!defined $cb) { failure("$what key '$key' $sel $prio: missing"); next; }
            my $label = "$what key '$key' $sel $prio bit_width=$v{bit_width}";
            my ($xb, $xe) = attr_element($t, 'data', $v{bit_width}, $cb, $ce);
            my $stored = defined $xb ? trim(substr($t, $xb, $xe - $xb)) : undef;
            if (defined $stored && $stored !~ /\A$NUMBER\z/) {
                failure("$label: data '$stored' is no number");
                next;
            }
            if (!defined $src) {
                defined $stored ? $from_data++ : failure("$label: no data and no method script");
                next;
            }
            write_file("$WORK/data", substr($t, $cb, $ce - $cb));
            my ($status, $out, $err) = run_script($src, $sel, @$values, "$WORK/data");
            if (!library_ok($status) || $out !~ /\A\s*($NUMBER)\s*\z/) {
                failure("$label: script printed '$out' (status $status) $err");
                next;
            }
            my $value = $1;
            if (defined $stored) {
                failure("$label: script $value disagrees with data $stored")
                    if abs($value - $stored) > 1e-3 * abs($stored);
            } elsif ($value <= 0) {
                failure("$label: script gives $value");
            } else {
                note("$label: script computes $value");
            }
        }
        note("$what key '$key' bit_width=$v{bit_width}: $from_data values from the data, no script")
            if $from_data == @blocks;
    }
}

# The script the library runs for a key of a method index: with a key, the first CDATA block in
# <parameters name="KEY">; without one, the index's first.
sub estimation_script {
    my ($t, $b, $e, $key) = @_;
    ($b, $e) = attr_element($t, 'parameters', $key, $b, $e) or return if $key ne '';
    return cdata($t, $b, $e);
}

# ---------------------------------------------------------------- HDL

sub instance_name { my ($m, $values) = @_; return join('_', 'u', $m->{name}, @$values); }

# Whether a design holds an instance of the language; a broken one counts, so that reading it
# fails the check.
sub has_instance {
    my ($t, $b, $e, $lang) = @_;
    my $item = eval { instance_item($t, $b, $e, $lang) };
    return $@ || defined $item;
}

# Runs $body on every parameter combination of each model with instances in the languages: those
# of its first level of @LEVELS, which every other level must give alike. A level, language or
# port information the model lacks is a line, and leaves out what needs it.
sub each_instance {
    my ($lang, $body) = @_;
    my @langs = ref $lang ? @$lang : ($lang);
    for my $m (models()) {
        my $t = $m->{text};
        my @levels;
        for my $level (@LEVELS) {
            my ($b, $e) = model_block($t, $level)
                or do { skip("$m->{name} has no $level block"); next };
            my @missing = grep { !has_instance($t, $b, $e, $_) } @langs;
            skip("$m->{name} $level has no $_ instance") for @missing;
            push @levels, $level unless @missing;
        }
        next unless @levels;
        my ($b, $e, $params) = level_block($m, $levels[0]) or next;
        if (!eval { text_item($t, $b, $e, 'function_port') } && !$@) {
            skip("$m->{name} $levels[0] has no function_port");
            next;
        }
        for my $values (combinations(@$params)) {
            my $inst = instance_name($m, $values);
            my %text;
            my @ports = eval {
                for my $l (@langs) {
                    $text{$l} = instance_text($m, $levels[0], $l, $inst, $values);
                    for my $other (@levels[1 .. $#levels]) {
                        die "the $other level gives another $l text\n"
                            if strip_notice(instance_text($m, $other, $l, $inst, $values))
                               ne strip_notice($text{$l});
                    }
                }
                port_info($m, $levels[0], $values);
            };
            if ($@) { failure("$m->{name} (@$values): $@"); next; }
            $body->($m, $inst, \%text, \@ports, "$m->{name} (@$values)");
        }
    }
}

sub strip_notice { my ($s) = @_; $s =~ s/^(?:--|\/\/) .*Generated by .*\n//m; return $s; }

sub check_verilog {
    each_instance('Verilog', sub {
        my ($m, $inst, $text, $ports, $what) = @_;
        my $file = "$WORK/$inst.v";
        write_file($file, $text->{Verilog});
        my $ok = run_tool("$what iverilog", 'iverilog', '-g2005', '-o', "$WORK/$inst.vvp", $file);
        $ok &= run_tool("$what verilator", 'verilator', '--lint-only', '-Wall', "--top-module", $inst, $file);
        my $json = "$WORK/$inst.json";
        $ok &= run_tool("$what yosys", 'yosys', '-q', '-p',
                        "read_verilog $file; synth -top $inst; write_json $json", '-l', "$WORK/$inst.ys.log");
        return unless $ok;
        my $j = JSON::PP::decode_json(read_text($json));
        my $yp = $j->{modules}{$inst}{ports} || {};
        my %want = map { $_->{name} => $_ } @$ports;
        for my $p (@$ports) {
            my $y = $yp->{$p->{name}};
            if (!$y) { failure("$what: Verilog module lacks port $p->{name}"); $ok = 0; next; }
            my $width = scalar @{$y->{bits}};
            my $dir = $y->{direction} eq 'input' ? 'in' : $y->{direction} eq 'output' ? 'out' : 'inout';
            if ($dir ne $p->{dir} || $width != $p->{msb} + 1) {
                failure("$what: Verilog port $p->{name} is $dir $width bits, port information says "
                        . "$p->{dir} " . ($p->{msb} + 1));
                $ok = 0;
            }
        }
        for my $n (sort keys %$yp) {
            unless ($want{$n}) { failure("$what: Verilog port $n is not in the port information"); $ok = 0; }
        }
        note("$what: Verilog clean, synthesised, ports match") if $ok;
    });
}

# The entity's port clause as {name => "mode type"}, lower case, blanks removed.
sub vhdl_entity_ports {
    my ($text, $inst) = @_;
    my $t = $text =~ s/--[^\n]*//gr;
    my ($clause) = $t =~ /\bentity\s+\Q$inst\E\s+is\s+port\s*\((.*?)\)\s*;\s*end\b/si
        or die "no entity $inst with a port clause\n";
    my %ports;
    for my $decl (split(/;/, $clause)) {
        my ($names, $mode, $type) = $decl =~ /\A\s*([\w\s,]+?)\s*:\s*(in|out|inout|buffer)\s+(.*?)\s*\z/si
            or die "cannot read port declaration '$decl'\n";
        $ports{lc $_} = lc($mode) . ' ' . lc($type =~ s/\s+//gr) for split(/\s*,\s*/, $names);
    }
    return \%ports;
}

sub check_vhdl {
    each_instance('vhdl', sub {
        my ($m, $inst, $text, $ports, $what) = @_;
        my $ok = 1;
        my $decl = eval { vhdl_entity_ports($text->{vhdl}, $inst) };
        if (!$decl) { failure("$what: $@"); return; }
        for my $p (@$ports) {
            my $want = "$p->{dir} " . lc(vhdl_type($p) =~ s/\s+//gr);
            my $have = delete $decl->{lc $p->{name}} // 'nothing';
            if ($have ne $want) { failure("$what: VHDL port $p->{name} is $have, not $want"); $ok = 0; }
        }
        for my $n (sort keys %$decl) { failure("$what: VHDL port $n is not in the port information"); $ok = 0; }
        for my $std ('93', '08') {
            my $dir = "$WORK/ghdl$std-$inst";
            make_path($dir);
            my $file = "$dir/$inst.vhd";
            write_file($file, $text->{vhdl});
            write_file("$dir/wrap.vhd", vhdl_wrapper($inst, $ports));
            my @g = ("--std=$std", "--workdir=$dir");
            $ok &= run_tool("$what ghdl -a --std=$std", 'ghdl', '-a', @g, $file)
                && run_tool("$what ghdl wrapper --std=$std", 'ghdl', '-a', @g, "$dir/wrap.vhd")
                && run_tool("$what ghdl elaborate --std=$std", 'sh', '-c',
                            'cd "$1" && shift && exec ghdl -e "$@"', 'sh', $dir, @g, "wrap_$inst");
            $ok &= run_tool("$what ghdl --synth --std=$std", 'ghdl', '--synth', @g, $inst)
                if $std eq '08';
        }
        note("$what: VHDL analyses (93, 08), synthesises, ports match") if $ok;
    });
}

# All parameter combinations of one model go into one translation unit (the
# SystemC headers dominate the compile time); each instance's program file is
# included there as the generated model's build would compile it.
sub check_systemc {
    my (%units, @order);
    each_instance(['SystemC Header', 'SystemC Program'], sub {
        my ($m, $inst, $text, $ports, $what) = @_;
        push @order, $m->{name} unless $units{$m->{name}};
        push @{$units{$m->{name}}}, { inst => $inst, text => $text, ports => $ports, what => $what };
    });
    for my $name (@order) {
        my $dir = "$WORK/sc-$name";
        make_path($dir);
        # Each port must have exactly the type the SystemC writer declares for it
        # (so that its signals bind), and every module must elaborate and run.
        my ($includes, $asserts, $decls, $steps, $resets) = ('', '', '', '', '');
        for my $u (@{$units{$name}}) {
            my $inst = $u->{inst};
            write_file("$dir/$inst.h", $u->{text}{'SystemC Header'});
            write_file("$dir/$inst.cpp", $u->{text}{'SystemC Program'});
            $includes .= "#include \"$inst.cpp\"\n";
            $decls .= "  $NS\::$inst u_$inst(\"u_$inst\");\n";
            for my $p (@{$u->{ports}}) {
                my ($port_type, $value_type) = sc_type($p);
                my $sig = "s_${inst}_$p->{name}";
                $asserts .= "static_assert(std::is_same<decltype($NS\::$inst\::$p->{name}), $port_type>::value,"
                          . " \"$inst port $p->{name}\");\n";
                $decls .= "  sc_core::sc_signal< $value_type > $sig;\n  u_$inst.$p->{name}($sig);\n";
                $steps .= "    $sig.write(!$sig.read());\n" if $p->{kind} eq 'clock';
                $resets .= "  $sig.write(RESET);\n" if $p->{kind} eq 'reset';
            }
        }
        my $release = $resets =~ s/RESET/false/gr;
        $resets =~ s/RESET/true/g;
        write_file("$dir/main.cpp", <<"END");
#include <systemc>
#include <type_traits>
$includes
$asserts
int sc_main(int, char *[])
{
$decls$resets  sc_core::sc_start(1, sc_core::SC_NS);
$release  for (int i = 0; i < 8; ++i) {
$steps    sc_core::sc_start(1, sc_core::SC_NS);
  }
  return 0;
}
END
        my @what = map { $_->{what} } @{$units{$name}};
        my @cxx = ('g++', '-std=c++17', '-Wall', '-Wextra', '-Werror', "-I$dir");
        my $ok = run_tool("$name g++", @cxx, '-o', "$dir/sim", "$dir/main.cpp", '-lsystemc')
              && run_tool("$name simulation", "$dir/sim");
        note("$_: SystemC compiles, elaborates and runs; ports match") for $ok ? @what : ();
    }
}

# ---------------------------------------------------------------- behaviour

# The test benches of each language: the designs whose instances it runs, and the bench.
my @BENCHES = (
    [['Verilog'], \&verilog_behaviour],
    [['vhdl'], \&vhdl_behaviour],
    [['SystemC Header', 'SystemC Program'], \&systemc_behaviour],
);

sub check_behaviour {
    for my $m (models()) {
        my $vec = "$VECTORS/$m->{name}.vec";
        if (!-e $vec) { failure("$m->{name}: no test vectors"); next; }
        my $level = first_level($m) or next;
        my ($b, $e, $params) = level_block($m, $level) or next;
        my @values = map { $_->[1][0] } @$params;
        my $inst = instance_name($m, \@values);
        my $dir = "$WORK/$inst";
        make_path($dir);
        my ($ports, $in, $out, $rows);
        eval {
            ($in, $out, $rows) = read_vectors($vec);
            $ports = [port_info($m, $level, \@values)];
            1;
        } or do { failure("$m->{name}: $@"); next; };
        my %known = map { $_->{name} => $_ } @$ports;
        my $columns_ok = 1;
        for my $c ([$in, 'in'], [$out, 'out']) {
            for my $name (@{$c->[0]}) {
                next if $known{$name} && $known{$name}{dir} eq $c->[1];
                failure("$m->{name}: vector column $name is no $c->[1] port");
                $columns_ok = 0;
            }
        }
        next unless $columns_ok;
        my %text;
        my @benches;
        for my $bench (@BENCHES) {
            my @missing = grep { !has_instance($m->{text}, $b, $e, $_) } @{$bench->[0]};
            skip("$m->{name} $level has no $_ instance") for @missing;
            push @benches, $bench unless @missing;
        }
        eval {
            my @langs = map { @{$_->[0]} } @benches;
            $text{$_} = instance_text($m, $level, $_, $inst, \@values) for @langs;
            1;
        } or do { failure("$m->{name}: $@"); next; };
        my $what = "$m->{name} (@values)";
        $_->[1]->($what, $dir, $inst, \%text, $ports, $in, $out, $rows) for @benches;
    }
}

sub verilog_behaviour {
    my ($what, $dir, $inst, $text, $ports, $in, $out, $rows) = @_;
    write_file("$dir/$inst.v", $text->{Verilog});
    write_file("$dir/bench.v", verilog_bench($inst, $ports, $in, $out, $rows));
    return unless run_tool("$what iverilog bench", 'iverilog', '-g2005', '-o', "$dir/bench.vvp",
                           "$dir/bench.v", "$dir/$inst.v");
    my $log = tool(\my $ok, 'vvp', '-n', "$dir/bench.vvp");
    $ok && $log =~ /^PASS$/m && $log !~ /FAIL/
        ? note("$what: Verilog behaviour") : failure("$what Verilog behaviour:\n$log");
}

sub vhdl_behaviour {
    my ($what, $dir, $inst, $text, $ports, $in, $out, $rows) = @_;
    write_file("$dir/$inst.vhd", $text->{vhdl});
    write_file("$dir/bench.vhd", vhdl_bench($inst, $ports, $in, $out, $rows));
    my @g = ('--std=08', "--workdir=$dir");
    return unless run_tool("$what ghdl bench", 'ghdl', '-a', @g, "$dir/$inst.vhd", "$dir/bench.vhd")
        && run_tool("$what ghdl elaborate bench", 'sh', '-c', 'cd "$1" && shift && exec ghdl -e "$@"',
                    'sh', $dir, @g, 'bench');
    my $log = tool(\my $ok, 'sh', '-c', 'cd "$1" && shift && exec ghdl -r "$@"', 'sh', $dir, @g, 'bench',
                   '--assert-level=error');
    $ok && $log =~ /PASS/ ? note("$what: VHDL behaviour") : failure("$what VHDL behaviour:\n$log");
}

sub systemc_behaviour {
    my ($what, $dir, $inst, $text, $ports, $in, $out, $rows) = @_;
    write_file("$dir/$inst.h", $text->{'SystemC Header'});
    write_file("$dir/$inst.cpp", $text->{'SystemC Program'});
    write_file("$dir/bench.cpp", systemc_bench($inst, $ports, $in, $out, $rows));
    return unless run_tool("$what g++ bench", 'g++', '-std=c++17', "-I$dir", '-o', "$dir/bench",
                           "$dir/bench.cpp", "$dir/$inst.cpp", '-lsystemc');
    my $log = tool(\my $ok, "$dir/bench");
    $ok && $log =~ /^PASS$/m
        ? note("$what: SystemC behaviour") : failure("$what SystemC behaviour:\n$log");
}

my %checks = (tags => \&check_tags, sources => \&check_sources, texts => \&check_texts,
              args => \&check_args, estimates => \&check_estimates, verilog => \&check_verilog,
              vhdl => \&check_vhdl, systemc => \&check_systemc, behaviour => \&check_behaviour);
die "unknown check $CHECK\n" unless $checks{$CHECK};
eval { $checks{$CHECK}->(); 1 } or failure("check $CHECK stopped: $@");
print $failures ? "$CHECK: $failures failure(s)\n" : "$CHECK: all passed\n";
exit($failures ? 1 : 0);
