package ExampleDb;
# The example database as the checks see it: its models, their parameters and
# text items, scripts or plain texts (read with VornScan, as the library finds
# them), and script runs done the way the library does them.  Also the checks'
# shared report helpers and their scratch directory.
use strict;
use warnings;
use Exporter qw(import);
use File::Path qw(make_path remove_tree);
use File::Spec;
use VornScan qw(read_text element trim model_block design_block cdata);

our @EXPORT = qw(
    $ROOT $WORK $NS @LEVELS @LANGS $CELL_LIBRARY @EST $failures
    setup failure note skip models all_models whole_database parameters combinations level_block
    first_level text_item instance_item item_text notice_lines write_file run_script library_ok
    tool run_tool instance_text port_info
);

our @LEVELS = ('rt', 'synthesis');
our @LANGS = ('vhdl', 'Verilog', 'SystemC Header', 'SystemC Program');
our $CELL_LIBRARY = 'vorn_generic';
our @EST = (['shape', 'area'], ['timing', 'delay'], ['power', 'static_power']);
our $NS = 'ns_tiny';
our ($ROOT, $WORK);
our $failures = 0;
my $run_count = 0;
my @selected;    # the model names the checks are limited to; empty: every model

# Database root, a fresh scratch directory and the models to check (none named: all); the
# project's version comes from the environment (ORVANE_VERSION) for the notice lines.
sub setup {
    my ($root, $work, @models) = @_;
    die "ORVANE_VERSION is not set\n" unless defined $ENV{ORVANE_VERSION};
    @selected = @models;
    $ROOT = File::Spec->rel2abs($root);
    $WORK = File::Spec->rel2abs($work);
    remove_tree($WORK);
    make_path($WORK);
}

sub failure { print "FAIL: $_[0]\n"; $failures++; }

sub note { print "ok: $_[0]\n"; }

# What a model lacks (a level, a language, an item) is no failure; the line says it was not checked.
sub skip { print "skip: $_[0]\n"; }

# The models to check: those named to setup, or every model of the structure file.
sub models {
    my @all = all_models();
    return @all unless @selected;
    my %known = map { $_->{name} => 1 } @all;
    $known{$_} or die "no model $_ in the structure file\n" for @selected;
    my %wanted = map { $_ => 1 } @selected;
    return grep { $wanted{$_->{name}} } @all;
}

sub whole_database { return !@selected; }

sub all_models {
    my $t = read_text("$ROOT/vorndbstruct");
    my @models;
    my ($rb, $re) = element($t, 'VORN_Structure', 0, length($t)) or die "no VORN_Structure\n";
    while (my ($lb, $le, $lafter, $ls) = element($t, 'library', $rb, $re, 1)) {
        my ($lib) = substr($t, $ls, $lb - $ls) =~ /"(.*)"/;
        my $cb0 = $lb;
        while (my ($cb, $ce, $cafter, $cs) = element($t, 'class', $cb0, $le, 1)) {
            my ($class) = substr($t, $cs, $cb - $cs) =~ /"(.*)"/;
            my $mb = $cb;
            while (my ($b, $e, $after) = element($t, 'model', $mb, $ce)) {
                my $name = trim(substr($t, $b, $e - $b));
                push @models, { name => $name, path => "$ROOT/$lib/$class/$name.vorn" };
                $mb = $after;
            }
            $cb0 = $cafter;
        }
        $rb = $lafter;
    }
    die "no models in the structure file\n" unless @models;
    for my $m (@models) {
        $m->{text} = read_text($m->{path});
    }
    return @models;
}

# Declared parameters of a model block: ([key, [values]], ...).
sub parameters {
    my ($t, $b, $e) = @_;
    my ($pb, $pe) = element($t, 'parameter', $b, $e) or die "no parameter item\n";
    my @params;
    while (my ($vb, $ve, $after, $vs) = element($t, 'parameter_value', $pb, $pe, 1)) {
        my ($key) = substr($t, $vs, $vb - $vs) =~ /"(.*)"/;
        my @values;
        my $x = $vb;
        while (my ($b2, $e2, $a2) = element($t, 'value', $x, $ve)) {
            push @values, trim(substr($t, $b2, $e2 - $b2));
            $x = $a2;
        }
        push @params, [$key, \@values];
        $pb = $after;
    }
    return @params;
}

# Every combination of parameter values, each as a list of values in declared order.
sub combinations {
    my @combos = ([]);
    for my $p (@_) {
        @combos = map { my $c = $_; map { [@$c, $_] } @{$p->[1]} } @combos;
    }
    return @combos;
}

# A model's block of a level and its declared parameters: (b, e, [parameters]). Nothing when the
# model has no such block (a line says so) or when the block has no <parameter>, a failure: the
# library answers no query on it.
sub level_block {
    my ($m, $level) = @_;
    my ($b, $e) = model_block($m->{text}, $level)
        or do { skip("$m->{name} has no $level block"); return };
    my @params = eval { parameters($m->{text}, $b, $e) };
    if ($@) { failure("$m->{name} $level: $@"); return; }
    return ($b, $e, \@params);
}

# The first level of @LEVELS the model has a block for; without one, nothing and a line for
# each level.
sub first_level {
    my ($m) = @_;
    for my $level (@LEVELS) {
        return $level if model_block($m->{text}, $level);
    }
    skip("$m->{name} has no $_ block") for @LEVELS;
    return;
}

# A text item of a range (a model block, a design) as the library reads it: a <script> holding
# a CDATA block of perl ({script => SOURCE}) or else a CDATA block taken as it stands ({text =>
# TEXT}, trimmed). Nothing when the range has no such item or an empty one.
sub text_item {
    my ($t, $b, $e, $item) = @_;
    my ($ib, $ie) = element($t, $item, $b, $e) or return;
    return if trim(substr($t, $ib, $ie - $ib)) eq '';
    if (my ($sb, $se) = element($t, 'script', $ib, $ie)) {
        my $src = cdata($t, $sb, $se);
        die "no CDATA in the $item script\n" unless defined $src;
        return { script => $src };
    }
    my $text = cdata($t, $ib, $ie);
    die "$item holds neither a script nor a CDATA block\n" unless defined $text;
    return { text => trim($text) };
}

# The instance item of a language's design; nothing when the model has no such design or
# instance, which the library reports alike.
sub instance_item {
    my ($t, $b, $e, $lang) = @_;
    my ($db, $de) = design_block($t, $b, $e, $lang) or return;
    return text_item($t, $db, $de, 'instance');
}

# The text the library delivers for an item and an argument vector.
sub item_text {
    my ($item, $what, @args) = @_;
    return $item->{text} if defined $item->{text};
    my ($status, $out, $err) = run_script($item->{script}, @args);
    die "$what script status $status: $err\n" unless library_ok($status);
    return $out;
}

sub notice_lines {
    my ($prefix) = @_;
    my @l = localtime();
    return sprintf("%s %s %s\n", $prefix, 'Orvane processor design tools - generated file, do not edit', '')
         . sprintf("%s %s on %d/%02d/%02d %02d:%02d:%02d %s\n", $prefix, "Generated by Orvane $ENV{ORVANE_VERSION}",
                   $l[5] + 1900, $l[4] + 1, $l[3], $l[2], $l[1], $l[0], '');
}

sub write_file {
    my ($path, $text) = @_;
    open(my $fh, '>', $path) or die "cannot write $path: $!\n";
    print $fh $text;
    close($fh) or die "cannot write $path: $!\n";
}

# Runs a script like the library: returns (exit status, stdout, stderr).
sub run_script {
    my ($source, @args) = @_;
    $run_count++;
    my $script = "$WORK/script_$run_count.pl";
    write_file($script, "#!/usr/bin/perl\n" . notice_lines('#') . "#\n" . $source . "\n");
    chmod(0755, $script);
    my ($out, $err) = ("$WORK/out_$run_count", "$WORK/err_$run_count");
    my $pid = fork();
    die "fork: $!\n" unless defined $pid;
    if ($pid == 0) {
        open(STDOUT, '>', $out) or exit 127;
        open(STDERR, '>', $err) or exit 127;
        exec('perl', $script, @args) or exit 127;
    }
    waitpid($pid, 0);
    my $status = $? & 127 ? 128 + ($? & 127) : $? >> 8;
    return ($status, read_text($out), read_text($err));
}

# Whether the library takes a script run's output: exit status 0 only (100 still delivers it,
# but the query fails with code 49).
sub library_ok { my ($s) = @_; return $s == 0; }

# Runs a command list; returns its combined output and sets $ok.
sub tool {
    my ($ok_ref, @cmd) = @_;
    my $log = "$WORK/tool.log";
    my $pid = fork();
    die "fork: $!\n" unless defined $pid;
    if ($pid == 0) {
        open(STDOUT, '>', $log) or exit 127;
        open(STDERR, '>&', \*STDOUT) or exit 127;
        exec(@cmd) or exit 127;
    }
    waitpid($pid, 0);
    $$ok_ref = $? == 0;
    return read_text($log);
}

sub run_tool {
    my ($what, @cmd) = @_;
    my $ok;
    my $log = tool(\$ok, @cmd);
    failure("$what: @cmd\n$log") unless $ok;
    return $ok;
}

# Instance text of one model, level, language and parameter combination, as the library writes
# it into the instance file: a CDATA text as it stands, a script's output after a notice block.
sub instance_text {
    my ($m, $level, $lang, $inst, $values) = @_;
    my $t = $m->{text};
    my ($b, $e) = model_block($t, $level) or die "$m->{name}: no $level block\n";
    my $item = instance_item($t, $b, $e, $lang) or die "$m->{name}: no $lang instance\n";
    return $item->{text} if defined $item->{text};
    my @args = ($lang =~ /SystemC/ ? ($NS) : (), $inst, @$values);
    my ($status, $out, $err) = run_script($item->{script}, @args);
    die "$m->{name} $lang (@args): script status $status: $err\n" unless library_ok($status);
    die "$m->{name} $lang (@args): no output\n" if $out eq '';
    my %prefix = (vhdl => '--', Verilog => '//');
    return $out unless $prefix{$lang};
    return "$prefix{$lang}\n" . notice_lines($prefix{$lang}) . "$prefix{$lang}\n" . $out;
}

# Port information of one model as PortInfo records {name, dir, msb, lsb, vector, kind}.
sub port_info {
    my ($m, $level, $values) = @_;
    my $t = $m->{text};
    my ($b, $e) = model_block($t, $level) or die "no $level block\n";
    my $item = text_item($t, $b, $e, 'function_port') or die "no function_port\n";
    my $out = item_text($item, 'port information', @$values);
    my @ports;
    my $kind;
    for my $line (split(/\n/, $out, -1)) {
        next if $line =~ /\A[ \t]*\z/;
        my @w = split(' ', $line);
        my $vector = @w >= 3 && lc($w[2]) eq 'bit_vector';
        die "port line '$line' has the wrong number of words\n" unless @w == ($vector ? 6 : 4);
        my %kinds = (data => 0, clock => 1, reset => 2, ctrl => 3, mode => 4);
        my $k = lc($w[-1]);
        die "port line '$line' has an unknown kind\n" unless exists $kinds{$k};
        my $dir = lc($w[1]) eq 'in' ? 'in' : lc($w[1]) eq 'out' ? 'out' : 'inout';
        die "port line '$line': direction must be in or out\n" if $dir eq 'inout';
        die "port line '$line': bounds\n" if $vector && ($w[3] !~ /\A\d+\z/ || $w[4] ne '0');
        push @ports, { name => $w[0], dir => $dir, vector => $vector ? 1 : 0,
                       msb => $vector ? $w[3] + 0 : 0, lsb => 0, kind => $k };
    }
    die "no ports\n" unless @ports;
    return @ports;
}

1;
