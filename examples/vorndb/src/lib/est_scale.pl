# Estimates a value for a bit width that has no data entry of its own: the
# entry for the 32-bit reference is read from the data file the library hands
# over and scaled by (bit_width / 32) ** $EXPONENT.
# $EXPONENT is set by the caller, $DATA and %P by the argument block.
{
    open(my $fh, '<', $DATA) or fail('cannot read the data file');
    local $/;
    my $text = <$fh>;
    close($fh);
    # The data entries read: an opening data tag named "32", the number, a closing tag.
    my $lt = "\x3c";
    my ($ref) = $text =~ /${lt}data\s+name="32"\s*>\s*([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*${lt}\//;
    fail('no 32-bit reference entry in the data file') unless defined $ref;
    my $value = $ref * (($P{bit_width} / 32.0) ** $EXPONENT);
    my $number = sprintf('%.4f', $value);
    $number =~ s/\.?0+\z//;
    print "$number\n";
}
