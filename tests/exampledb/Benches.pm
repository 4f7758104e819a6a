package Benches;
# HDL type texts as the generator's writers declare them, the wrapper that
# checks a VHDL entity against the port information, and test benches that
# run a model's test vectors in Verilog, VHDL and SystemC.
use strict;
use warnings;
use Exporter qw(import);
use VornScan qw(read_text);
use ExampleDb qw($NS);

our @EXPORT = qw(vhdl_type vhdl_wrapper sc_type read_vectors verilog_bench vhdl_bench systemc_bench);

sub vhdl_type {
    my ($p) = @_;
    return $p->{vector} ? "std_logic_vector($p->{msb} downto $p->{lsb})" : 'std_logic';
}

# A wrapper that declares the model as a component from the port information
# and maps every port to a port of the same direction, as the VHDL writer's
# top level does: wrong names, types, widths or directions fail to elaborate.
sub vhdl_wrapper {
    my ($inst, $ports) = @_;
    my $plist = join(";\n", map { "    $_->{name} : $_->{dir} " . vhdl_type($_) } @$ports);
    my $map = join(",\n", map { "      $_->{name} => $_->{name}" } @$ports);
    return <<"END";
library IEEE;
use IEEE.std_logic_1164.all;

entity wrap_$inst is
  port (
$plist
  );
end wrap_$inst;

architecture RTL of wrap_$inst is
  component $inst
    port (
$plist
    );
  end component;
begin
  UV_0 : $inst
    port map (
$map
    );
end RTL;
END
}

sub sc_type {
    my ($p) = @_;
    my $dir = "sc_core::sc_$p->{dir}";
    my $v = $p->{kind} eq 'clock' || !$p->{vector} ? 'bool' : 'sc_dt::sc_uint<' . ($p->{msb} + 1) . '>';
    return ("$dir< $v >", $v);
}

# Test vectors of a model: input and output port names and rows of
# [input values], [output values] (hexadecimal texts; x: not checked).
sub read_vectors {
    my ($path) = @_;
    my (@in, @out, @rows);
    for my $line (split(/\n/, read_text($path))) {
        next if $line =~ /\A\s*(?:#|\z)/;
        if ($line =~ /\A(in|out):\s*(.*)\z/) { $1 eq 'in' ? (@in = split(' ', $2)) : (@out = split(' ', $2)); next; }
        my ($i, $o) = split(/\|/, $line);
        my @iv = split(' ', $i);
        my @ov = split(' ', $o // '');
        die "$path: row '$line' does not fit the columns\n" unless @iv == @in && @ov == @out;
        push @rows, [\@iv, \@ov];
    }
    return (\@in, \@out, \@rows);
}

sub bits {
    my ($hex, $width) = @_;
    my $b = join('', map { sprintf('%04b', hex($_)) } split(//, $hex));
    $b = ('0' x $width) . $b;
    return substr($b, -$width);
}

sub verilog_bench {
    my ($inst, $ports, $in, $out, $rows) = @_;
    my %p = map { $_->{name} => $_ } @$ports;
    my ($clk) = map { $_->{name} } grep { $_->{kind} eq 'clock' } @$ports;
    my $decl = '';
    for my $q (@$ports) {
        my $range = $q->{vector} ? "[$q->{msb}:0] " : '';
        $decl .= ($q->{dir} eq 'in' ? '  reg ' : '  wire ') . "$range$q->{name};\n";
    }
    my $conn = join(",\n", map { "    .$_->{name}($_->{name})" } @$ports);
    my $body = $clk ? "    $clk = 1'b0;\n" : '';
    my $n = 0;
    for my $r (@$rows) {
        $n++;
        $body .= "    $in->[$_] = " . ($p{$in->[$_]}{msb} + 1) . "'h$r->[0][$_];\n" for 0 .. $#$in;
        $body .= $clk ? "    #1 $clk = 1'b1;\n    #1;\n" : "    #1;\n";
        for my $i (0 .. $#$out) {
            my ($name, $v) = ($out->[$i], $r->[1][$i]);
            next if $v eq 'x';
            my $w = $p{$name}{msb} + 1;
            $body .= "    if ($name !== ${w}'h$v) begin \$display(\"FAIL row $n: $name = %h, expected $v\", $name);"
                   . " errors = errors + 1; end\n";
        }
        $body .= "    $clk = 1'b0;\n    #1;\n" if $clk;
    }
    return <<"END";
`timescale 1ns/1ps
module bench;
$decl  integer errors;
  $inst dut (
$conn
  );
  initial begin
    errors = 0;
$body    if (errors == 0) \$display("PASS");
    \$finish;
  end
endmodule
END
}

sub vhdl_bench {
    my ($inst, $ports, $in, $out, $rows) = @_;
    my %p = map { $_->{name} => $_ } @$ports;
    my ($clk) = map { $_->{name} } grep { $_->{kind} eq 'clock' } @$ports;
    my $sig = join('', map { "  signal $_->{name} : " . vhdl_type($_) . ";\n" } @$ports);
    my $map = join(",\n", map { "      $_->{name} => $_->{name}" } @$ports);
    my $lit = sub {
        my ($name, $v) = @_;
        my $q = $p{$name};
        return $q->{vector} ? '"' . bits($v, $q->{msb} + 1) . '"' : "'" . bits($v, 1) . "'";
    };
    my $body = $clk ? "    $clk <= '0';\n" : '';
    my $n = 0;
    for my $r (@$rows) {
        $n++;
        $body .= "    $in->[$_] <= " . $lit->($in->[$_], $r->[0][$_]) . ";\n" for 0 .. $#$in;
        $body .= $clk ? "    wait for 1 ns;\n    $clk <= '1';\n    wait for 1 ns;\n" : "    wait for 1 ns;\n";
        for my $i (0 .. $#$out) {
            my ($name, $v) = ($out->[$i], $r->[1][$i]);
            next if $v eq 'x';
            $body .= "    assert $name = " . $lit->($name, $v) . " report \"row $n: $name differs from $v\" severity error;\n";
        }
        $body .= "    $clk <= '0';\n    wait for 1 ns;\n" if $clk;
    }
    return <<"END";
library IEEE;
use IEEE.std_logic_1164.all;

entity bench is
end bench;

architecture sim of bench is
$sig
begin
  dut : entity work.$inst
    port map (
$map
    );

  process
  begin
$body    report "PASS";
    wait;
  end process;
end sim;
END
}

sub systemc_bench {
    my ($inst, $ports, $in, $out, $rows) = @_;
    my %p = map { $_->{name} => $_ } @$ports;
    my ($clk) = map { $_->{name} } grep { $_->{kind} eq 'clock' } @$ports;
    my ($signals, $binds) = ('', '');
    for my $q (@$ports) {
        my (undef, $vt) = sc_type($q);
        $signals .= "  sc_core::sc_signal< $vt > $q->{name};\n";
        $binds .= "  dut.$q->{name}($q->{name});\n";
    }
    my $body = '';
    my $n = 0;
    for my $r (@$rows) {
        $n++;
        $body .= "  $in->[$_].write( 0x$r->[0][$_]ULL );\n" for 0 .. $#$in;
        $body .= $clk ? "  sc_core::sc_start( 1, sc_core::SC_NS );\n  $clk.write( true );\n  sc_core::sc_start( 1, sc_core::SC_NS );\n"
                      : "  sc_core::sc_start( 1, sc_core::SC_NS );\n";
        for my $i (0 .. $#$out) {
            my ($name, $v) = ($out->[$i], $r->[1][$i]);
            next if $v eq 'x';
            $body .= "  check( $n, \"$name\", static_cast<unsigned long long>( $name.read() ), 0x${v}ULL );\n";
        }
        $body .= "  $clk.write( false );\n  sc_core::sc_start( 1, sc_core::SC_NS );\n" if $clk;
    }
    return <<"END";
#include <systemc>
#include <iostream>
#include "$inst.h"

static int errors = 0;

static void check( int row, const char *name, unsigned long long got, unsigned long long want )
{
  if ( got != want ) {
    std::cout << "FAIL row " << row << ": " << name << " = " << std::hex << got << ", expected " << want << std::dec << std::endl;
    ++errors;
  }
}

int sc_main( int, char *[] )
{
$signals  $NS\::$inst dut( "dut" );
$binds$body  if ( errors == 0 ) {
    std::cout << "PASS" << std::endl;
  }
  return errors == 0 ? 0 : 1;
}
END
}

1;
