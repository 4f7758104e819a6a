#!/usr/bin/env bash
# quillon on a synthetic description of 1,000 instructions: wall time and peak memory of
# loading, checking and writing the GCC stream.
# Usage: bench/run_quillon_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/compilergen/processor.xsd" .
perl -e '
    my $n = shift;
    print qq(<?xml version="1.0"?>\n<Processor xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="./processor.xsd">\n);
    print "<name>Bench</name><nickname>bench</nickname>\n";
    print qq(<register_type length="32">W</register_type>\n<register_bank type="W" size="32" prefix="r">GR</register_bank>\n);
    print "<insn_length>32</insn_length>\n";
    for my $i (0 .. $n - 1) {
        my $shape = $i % 4;
        print "<insn><mnemonic>op$i</mnemonic><syntax>op$i %a, %b, %c</syntax>";
        print qq(<field type="opcode" length="@{[11 + $shape]}" value="$i">op</field>);
        print qq(<field type="register" subtype="GR" length="5">$_</field>) for qw(a b c);
        print qq(<field type="immediate" length="@{[6 - $shape]}">imm</field>);
        print qq(<input><operand type="GR" width="32">b</operand><operand type="GR" width="32">c</operand></input>);
        print qq(<output><operand type="GR" width="32">a</operand></output><description>op $i</description></insn>\n);
    }
    print "</Processor>\n";' 1000 >bench.xml
/usr/bin/time -f "%e %M" -o time.txt "$build/compilergen/quillon" bench.xml >stream.m4
read -r seconds kib <time.txt
printf 'quillon, 1000 instructions: %.2f s, peak %d KiB, stream %d bytes\n' "$seconds" "$kib" "$(wc -c <stream.m4)"
