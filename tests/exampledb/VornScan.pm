package VornScan;
# A small reader of the database's tag files that scans the way the model
# database library does: the first start tag of a name anywhere in a range,
# its content up to the first end tag of that name, comments skipped, blanks
# (space, tab, newline) trimmed.  The checks use it to pull scripts and data
# out of the model files exactly as the library will find them.
use strict;
use warnings;
use Exporter qw(import);

our @EXPORT_OK = qw(
    read_text start_tag end_tag element content attr_element cdata trim
    model_block design_block est_block PLAIN_TAGS ATTR_TAGS
);

use constant PLAIN_TAGS => [qw(
    VORN model_name model design_level version author affiliation model_info parameter value
    function_description function_conv function_port design design_lang instance entity
    testvector testvector_script synthesis synthesis_script estimation estimation_data
    estimation_method unit translate max min typ script VORN_Structure VORN_LANG VORN_CELL
    celllibrary)];
use constant ATTR_TAGS => [qw(
    parameter_value library est_type est_index translate_value parameters priority data class
    function)];

sub read_text {
    my ($path) = @_;
    open(my $fh, '<', $path) or die "cannot read $path: $!\n";
    local $/;
    my $text = <$fh>;
    close($fh);
    return $text;
}

sub trim {
    my ($s) = @_;
    $s =~ s/\A[ \t\n]+//;
    $s =~ s/[ \t\n]+\z//;
    return $s;
}

# First start tag of $name in [$b, $e): (position of "<", position of ">").
# $attr selects the attribute-tag rule (the name ends at the first space).
sub start_tag {
    my ($t, $name, $b, $e, $attr) = @_;
    my $pending;
    for (my $i = $b; $i < $e; $i++) {
        my $c = substr($t, $i, 1);
        if ($c eq '<' && substr($t, $i, 4) eq '<!--') {
            my $j = index($t, '-->', $i + 4);
            die "unclosed comment\n" if $j < 0 || $j + 3 > $e;
            $i = $j + 2;
            next;
        }
        if ($c eq '<') {
            $pending = $i;
        } elsif ($c eq '>' && defined $pending) {
            my $inner = trim(substr($t, $pending + 1, $i - $pending - 1));
            $inner = (split(/ /, $inner, 2))[0] // '' if $attr;
            return ($pending, $i) if $inner eq $name;
            undef $pending;
        }
    }
    return;
}

# First end tag of $name from $b on (the character at $e included).
sub end_tag {
    my ($t, $name, $b, $e) = @_;
    my $pending;
    for (my $i = $b; $i <= $e && $i < length($t); $i++) {
        my $c = substr($t, $i, 1);
        if ($c eq '<' && substr($t, $i, 4) eq '<!--') {
            my $j = index($t, '-->', $i + 4);
            die "unclosed comment\n" if $j < 0;
            $i = $j + 2;
            next;
        }
        if ($c eq '<' && substr($t, $i, 2) eq '</') {
            $pending = $i;
        } elsif ($c eq '>' && defined $pending) {
            return ($pending, $i) if trim(substr($t, $pending + 2, $i - $pending - 2)) eq $name;
            undef $pending;
        }
    }
    return;
}

# The first element of $name in the range: (content start, content end,
# position after the end tag, start-tag "<") or nothing.
sub element {
    my ($t, $name, $b, $e, $attr) = @_;
    my ($s0, $s1) = start_tag($t, $name, $b, $e, $attr) or return;
    my ($e0, $e1) = end_tag($t, $name, $s1, $e) or return;
    return ($s1 + 1, $e0, $e1 + 1, $s0);
}

sub content {
    my ($t, $name, $b, $e) = @_;
    my ($cb, $ce) = element($t, $name, $b, $e) or return;
    return trim(substr($t, $cb, $ce - $cb));
}

# The element of attribute tag $name whose name attribute is $value.
sub attr_element {
    my ($t, $name, $value, $b, $e) = @_;
    while (my ($cb, $ce, $after, $s0) = element($t, $name, $b, $e, 1)) {
        my $open = substr($t, $s0, $cb - $s0);
        my ($v) = $open =~ /=\s*"(.*)">\z/s;
        return ($cb, $ce) if defined $v && $v eq $value;
        $b = $after;
    }
    return;
}

# Content of the first CDATA block in the range.
sub cdata {
    my ($t, $b, $e) = @_;
    my $i = index($t, '<![', $b);
    return if $i < 0 || $i >= $e;
    my $j = index($t, '[', $i + 3);
    return if $j < 0 || trim(substr($t, $i + 3, $j - $i - 3)) ne 'CDATA';
    my $k = index($t, ']]>', $j);
    return if $k < 0;
    return substr($t, $j + 1, $k - $j - 1);
}

# The <model> block of a design level: (start, end) of its content.
sub model_block {
    my ($t, $level) = @_;
    my ($rb, $re) = element($t, 'VORN', 0, length($t)) or return;
    while (my ($cb, $ce, $after) = element($t, 'model', $rb, $re)) {
        my $l = content($t, 'design_level', $cb, $ce);
        return ($cb, $ce) if defined $l && $l eq $level;
        $rb = $after;
    }
    return;
}

# The <design> block of a language inside a model block.
sub design_block {
    my ($t, $b, $e, $lang) = @_;
    while (my ($cb, $ce, $after) = element($t, 'design', $b, $e)) {
        my $l = content($t, 'design_lang', $cb, $ce);
        return ($cb, $ce) if defined $l && $l eq $lang;
        $b = $after;
    }
    return;
}

# The <est_type name=KIND> block of the data (under the cell library) or of
# the methods, inside a model block.
sub est_block {
    my ($t, $b, $e, $side, $kind, $library) = @_;
    my ($eb, $ee) = element($t, 'estimation', $b, $e) or return;
    if ($side eq 'data') {
        my ($db, $de) = element($t, 'estimation_data', $eb, $ee) or return;
        my ($lb, $le) = attr_element($t, 'library', $library, $db, $de) or return;
        return attr_element($t, 'est_type', $kind, $lb, $le);
    }
    my ($mb, $me) = element($t, 'estimation_method', $eb, $ee) or return;
    return attr_element($t, 'est_type', $kind, $mb, $me);
}

1;
