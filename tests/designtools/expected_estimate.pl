#!/usr/bin/env perl
# The estimate table of a design computed straight from the model files' estimation data,
# without the model database library: per resource the shape (times its gate factor),
# timing and power values of bit width 32 (typ under the design's priority), then the
# bundled formula file's rules: area times (1 + 0.02 per stage), slowest delay plus 0.3,
# power summed.
use strict;
use warnings;

my ($design, $root) = @ARGV;
open my $fh, '<', $design or die "$design: $!";
my $text = do { local $/; <$fh> };
my ($stages) = $text =~ /Number_of_stages \{ (\d+) \}/;
my ($priority) = $text =~ /Priority \{ (\w+) \}/;
my %typ_key = (Area => 'area', Performance => 'delay', Power => 'power');
my $key = $typ_key{$priority // 'Performance'};

sub block_values {
    my ($model, $type) = @_;
    my ($block) = $model =~ /<est_type name="$type">(.*?)<\/est_type>/s or die "no $type";
    my ($max) = $block =~ /<max>\s*<data name="32">\s*(\S+)\s*<\/data>/;
    my ($min) = $block =~ /<min>\s*<data name="32">\s*(\S+)\s*<\/data>/;
    my ($typ) = $block =~ /<priority name="$key">\s*<data name="32">\s*(\S+)\s*<\/data>/;
    my ($factor) = $block =~ /<translate_value name="gate">\s*(\S+)\s*</;
    return ($min, $typ, $max, $factor);
}

my (@area, @delay, @power) = ((0, 0, 0));
@area = (0, 0, 0); @delay = (0, 0, 0); @power = (0, 0, 0);
while ($text =~ /(\w+) \{ class \{ (\w+) \}, classpath \{ "([^"]*)" \}/g) {
    my $path = "$root$3$2.vorn";
    open my $m, '<', $path or die "$path: $!";
    my $model = do { local $/; <$m> };
    my ($data) = $model =~ /<estimation_data>(.*?)<\/estimation_data>/s;
    my @s = block_values($data, 'shape');
    my @t = block_values($data, 'timing');
    my @p = block_values($data, 'power');
    for my $i (0 .. 2) {
        $area[$i] += $s[$i] * $s[3];
        $delay[$i] = $t[$i] if $t[$i] > $delay[$i];
        $power[$i] += $p[$i];
    }
}
my $overhead = 1 + $stages * 0.02;
my @labels = (['AreaMax  ', 'AreaTyp  ', 'AreaMin  ', '[gates]'],
              ['DelayMax ', 'DelayTyp ', 'DelayMin ', '[ns]'],
              ['PowerSMax', 'PowerSTyp', 'PowerSMin', '[uW/MHz]']);
my @rows = ([map { $_ * $overhead } @area], [map { $_ + 0.3 } @delay], [@power]);
for my $r (0 .. 2) {
    for my $c (2, 1, 0) {
        printf "%s\t%.2f\t%s\n", $labels[$r][2 - $c], $rows[$r][$c], $labels[$r][3];
    }
}
