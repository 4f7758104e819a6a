#!/usr/bin/perl
# Assembles the example model database from the sources in this directory:
# the per-model scripts in <model>/, the shared blocks in lib/ and the table
# below.  Usage: perl mkvorn.pl [OUTPUT_ROOT]  (default: the parent directory).
# The two design levels hold the same texts, so they are written from one source.
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Path qw(make_path);
use File::Spec;

my $SRC = File::Spec->rel2abs(dirname(__FILE__));
my $OUT = @ARGV ? $ARGV[0] : File::Spec->catdir($SRC, File::Spec->updir());
die "usage: mkvorn.pl [output_root]\n" if @ARGV > 1;

my $LIBRARY = 'risc32';
my $CELL_LIBRARY = 'vorn_generic';
my @LEVELS = ('rt', 'synthesis');
my @LANGS = (['vhdl', 'vhdl.pl'], ['Verilog', 'verilog.pl'],
             ['SystemC Header', 'sc_header.pl'], ['SystemC Program', 'sc_program.pl']);

# Estimation kinds: index name, unit, factor into gates, exponent of the
# bit-width scaling done by the estimation script.
my @EST_KINDS = (
    ['shape',  'area',         'um2',    '0.1', '1.0'],
    ['timing', 'delay',        'ns',     '10',  '0.5'],
    ['power',  'static_power', 'uW/MHz', '20',  '1.0'],
);

# Per model: class, description, declared parameters (key => allowed values,
# in declaration order) and the 32-bit reference estimates per kind:
# [max, min, typ for priority area, delay, power].
my @MODELS = (
    { name => 'pc32', class => 'register',
      info => 'Program counter: loadable, increments by 4, asynchronous active-high reset',
      params => [[bit_width => 32, 16]],
      est => { shape => [2100, 1700, 1750, 2000, 1850], timing => [0.9, 0.6, 0.8, 0.65, 0.75],
               power => [14, 9, 10, 13, 9.5] } },
    { name => 'pcl32', class => 'register',
      info => 'Program counter without delayed branch: a write loads at once, increments by 4',
      params => [[bit_width => 32, 16]],
      est => { shape => [2000, 1600, 1650, 1900, 1750], timing => [0.85, 0.55, 0.75, 0.6, 0.7],
               power => [13, 8.5, 9.5, 12, 9] } },
    { name => 'ir32', class => 'register',
      info => 'Instruction register: loadable, asynchronous active-high reset',
      params => [[bit_width => 32, 16]],
      est => { shape => [1500, 1200, 1250, 1450, 1300], timing => [0.5, 0.35, 0.45, 0.38, 0.42],
               power => [9, 6, 6.5, 8.5, 6.2] } },
    { name => 'msr32', class => 'register',
      info => 'Mask/status register: word write and a separate write of the four condition flags',
      params => [[bit_width => 32, 16]],
      est => { shape => [1800, 1450, 1500, 1750, 1600], timing => [0.7, 0.5, 0.62, 0.52, 0.6],
               power => [11, 7, 7.5, 10, 7.2] } },
    { name => 'dmem32', class => 'memory',
      info => 'Data-memory interface: request/acknowledge load and store of words, halves and bytes',
      params => [[bit_width => 32, 16]],
      est => { shape => [5200, 4100, 4300, 5000, 4600], timing => [1.3, 0.9, 1.2, 0.95, 1.1],
               power => [26, 17, 18, 24, 17.5] } },
    { name => 'imem32', class => 'memory',
      info => 'Instruction-memory interface: request/acknowledge read with cancel and alignment check',
      params => [[bit_width => 32, 16]],
      est => { shape => [3300, 2600, 2700, 3200, 2900], timing => [1.1, 0.8, 1.0, 0.85, 0.95],
               power => [18, 12, 13, 17, 12.5] } },
    { name => 'rf32', class => 'regfile',
      info => 'Register file: two asynchronous reads, one clocked write, register 0 reads as zero',
      params => [[bit_width => 32, 16], [num_regs => 32, 16, 8]],
      est => { shape => [52000, 43000, 44000, 50000, 47000], timing => [2.2, 1.6, 2.0, 1.7, 1.9],
               power => [210, 150, 160, 200, 155] } },
    { name => 'alu32', class => 'alu',
      info => 'ALU: add, sub, and, or, xor, nor, slt, sltu, sll, srl, sra, pass b; flags zero, neg, carry, ovf',
      params => [[bit_width => 32, 16]],
      est => { shape => [9800, 7600, 7800, 9500, 8600], timing => [3.4, 2.3, 3.1, 2.4, 2.9],
               power => [48, 33, 35, 46, 34] } },
    { name => 'mul32', class => 'alu',
      info => 'Multi-cycle multiplier: low half of the product, start/ready handshake, ready in the third cycle, cancel',
      params => [[bit_width => 32, 16]],
      est => { shape => [31000, 24000, 25000, 30000, 27000], timing => [2.6, 1.8, 2.4, 1.9, 2.2],
               power => [120, 85, 90, 115, 88] } },
);

sub slurp {
    my ($path) = @_;
    open(my $fh, '<', $path) or die "mkvorn: cannot read $path: $!\n";
    local $/;
    my $text = <$fh>;
    close($fh);
    return $text;
}

sub spew {
    my ($path, $text) = @_;
    make_path(dirname($path));
    open(my $fh, '>', $path) or die "mkvorn: cannot write $path: $!\n";
    print $fh $text;
    close($fh) or die "mkvorn: cannot write $path: $!\n";
}

# A script source with its "#@include NAME" lines replaced by lib/NAME.
sub script_text {
    my ($path) = @_;
    my $text = slurp($path);
    $text =~ s{^#\@include (\S+)\n}{slurp("$SRC/lib/$1")}gme;
    die "mkvorn: $path holds ']]>', which would end its CDATA block\n" if $text =~ /\]\]>/;
    return $text;
}

sub script_element {
    my ($indent, $source) = @_;
    return "$indent<script><![CDATA[\n$source]]></script>\n";
}

sub parameter_item {
    my ($model, $t) = @_;
    my $s = "$t<parameter>\n";
    for my $p (@{$model->{params}}) {
        my ($key, @values) = @$p;
        $s .= "$t\t<parameter_value name=\"$key\">\n";
        $s .= "$t\t\t<value> $_ </value>\n" for @values;
        $s .= "$t\t</parameter_value>\n";
    }
    return $s . "$t</parameter>\n";
}

# Estimation keys: the model parameter values other than bit_width, joined by commas.
sub estimation_keys {
    my ($model) = @_;
    my @keys = ('');
    for my $p (@{$model->{params}}) {
        my ($key, @values) = @$p;
        next if $key eq 'bit_width';
        @keys = map { my $k = $_; map { $k eq '' ? $_ : "$k,$_" } @values } @keys;
    }
    return @keys;
}

# Reference values of one key: a register file with fewer registers is
# smaller, slightly faster and uses less power.
sub key_values {
    my ($kind, $key, @v) = @_;
    return @v if $key eq '';
    my $ratio = $key / 32.0;
    my $f = $kind eq 'timing' ? 1 - 0.1 * log(1 / $ratio) / log(2) : $ratio;
    return map { sprintf('%.4g', $_ * $f) } @v;
}

sub estimation_block {
    my ($model, $t, $est_script) = @_;
    my @keys = estimation_keys($model);
    my $s = "$t<estimation>\n$t\t<estimation_data>\n$t\t\t<library name=\"$CELL_LIBRARY\">\n";
    for my $k (@EST_KINDS) {
        my ($kind, $index, $unit, $gate) = @$k;
        my $u = "$t\t\t\t";
        $s .= "$u<est_type name=\"$kind\">\n$u\t<est_index name=\"$index\">\n";
        $s .= "$u\t\t<unit> $unit </unit>\n";
        $s .= "$u\t\t<translate>\n$u\t\t\t<translate_value name=\"gate\"> $gate </translate_value>\n$u\t\t</translate>\n";
        for my $key (@keys) {
            my ($max, $min, $ta, $td, $tp) = key_values($kind, $key, @{$model->{est}{$kind}});
            my $d = "$u\t\t\t";
            $s .= "$u\t\t<parameters name=\"$key\">\n";
            $s .= "$d<max> <data name=\"32\"> $max </data> </max>\n";
            $s .= "$d<min> <data name=\"32\"> $min </data> </min>\n";
            $s .= "$d<typ>\n";
            $s .= "$d\t<priority name=\"area\"> <data name=\"32\"> $ta </data> </priority>\n";
            $s .= "$d\t<priority name=\"delay\"> <data name=\"32\"> $td </data> </priority>\n";
            $s .= "$d\t<priority name=\"power\"> <data name=\"32\"> $tp </data> </priority>\n";
            $s .= "$d</typ>\n";
            $s .= "$u\t\t</parameters>\n";
        }
        $s .= "$u\t</est_index>\n$u</est_type>\n";
    }
    $s .= "$t\t\t</library>\n$t\t</estimation_data>\n$t\t<estimation_method>\n";
    for my $k (@EST_KINDS) {
        my ($kind, $index) = @$k;
        my $u = "$t\t\t";
        $s .= "$u<est_type name=\"$kind\">\n$u\t<est_index name=\"$index\">\n";
        for my $key (@keys) {
            $s .= "$u\t\t<parameters name=\"$key\">\n";
            $s .= script_element("$u\t\t\t", $est_script->{$kind});
            $s .= "$u\t\t</parameters>\n";
        }
        $s .= "$u\t</est_index>\n$u</est_type>\n";
    }
    return $s . "$t\t</estimation_method>\n$t</estimation>\n";
}

sub estimation_scripts {
    my ($model) = @_;
    my %scripts;
    my @keys = map { $_->[0] } @{$model->{params}};
    for my $k (@EST_KINDS) {
        my ($kind, undef, undef, undef, $exponent) = @$k;
        $scripts{$kind} = "use strict;\nuse warnings;\n"
            . "our \$MODEL = '$model->{name} $kind';\nour \$ROLE = 'estimate';\n"
            . "our \@PARAMS = qw(@keys);\nour \$EXPONENT = $exponent;\n"
            . script_text("$SRC/lib/args.pl") . script_text("$SRC/lib/est_scale.pl");
    }
    return \%scripts;
}

sub model_file {
    my ($model) = @_;
    my $dir = "$SRC/$model->{name}";
    my $ports = script_element("\t\t\t", script_text("$dir/portinfo.pl"));
    my $funcs = script_element("\t\t\t", script_text("$dir/functions.pl"));
    my $est = estimation_scripts($model);
    my $s = "<!-- Model $model->{name} of the example database; assembled by src/mkvorn.pl"
          . " from src/$model->{name}/ and src/lib/, edit those. -->\n<VORN>\n";
    $s .= "\t<model_name> $model->{name} </model_name>\n";
    for my $level (@LEVELS) {
        $s .= "\t<model>\n\t\t<design_level> $level </design_level>\n";
        $s .= "\t\t<version> 1.0 </version>\n\t\t<author> Orvane example database </author>\n";
        $s .= "\t\t<affiliation> Orvane </affiliation>\n";
        $s .= "\t\t<model_info> $model->{info} </model_info>\n";
        $s .= parameter_item($model, "\t\t");
        $s .= "\t\t<function_description>\n$funcs\t\t</function_description>\n";
        $s .= "\t\t<function_conv>\n$funcs\t\t</function_conv>\n";
        $s .= "\t\t<function_port>\n$ports\t\t</function_port>\n";
        for my $lang (@LANGS) {
            my ($name, $file) = @$lang;
            $s .= "\t\t<design>\n\t\t\t<design_lang> $name </design_lang>\n";
            $s .= "\t\t\t<instance>\n" . script_element("\t\t\t\t", script_text("$dir/$file"));
            $s .= "\t\t\t</instance>\n\t\t</design>\n";
        }
        $s .= estimation_block($model, "\t\t", $est);
        $s .= "\t</model>\n";
    }
    return $s . "</VORN>\n";
}

my %classes;
push @{$classes{$_->{class}}}, $_->{name} for @MODELS;
my $struct = "<VORN_Structure>\n\t<library name=\"$LIBRARY\">\n";
for my $class (sort keys %classes) {
    $struct .= "\t\t<class name=\"$class\">\n";
    $struct .= "\t\t\t<model> $_ </model>\n" for @{$classes{$class}};
    $struct .= "\t\t</class>\n";
}
$struct .= "\t</library>\n</VORN_Structure>\n";
spew("$OUT/vorndbstruct", $struct);
spew("$OUT/vornlang", "<VORN_LANG>\n" . join('', map { "\t<design_lang> $_ </design_lang>\n" }
     ('vhdl', 'Verilog', 'SystemC', 'SystemC Program', 'SystemC Header')) . "</VORN_LANG>\n");
spew("$OUT/vorncell", "<VORN_CELL>\n\t<celllibrary> $CELL_LIBRARY </celllibrary>\n</VORN_CELL>\n");
spew("$OUT/$LIBRARY/$_->{class}/$_->{name}.vorn", model_file($_)) for @MODELS;
