#!/usr/bin/env bash
# quillon on synthetic descriptions: wall time, CPU time and peak memory.
# - 1,000 instructions, loaded, checked and written as the GCC stream.
# - One bank of 1,000, 2,000 and 4,000 registers (compiler mode and --behavior-template), each
#   size's CPU time against the one before: a growth check that reports, it fails nothing.
#   Then 4,000 banks of 2 registers (too many classes for the letters: status 1).
# - Beside xmllint --schema on the same documents of 1,406 to 98,006 elements.
# - Descriptions beyond the parser's bounds (N elements nested before <name>, N attributes on
#   <Processor>, a document of 16 MiB): each is refused with one error, in time linear in its
#   size. Last a document of 16 MiB full of validation errors: each is written, and the peak
#   memory stays far below a tree's.
#
# Figures (Release build, a shared 8-core machine under load; CPU time where given):
# Registers, before the classes were referred to instead of copied into every register, and
# after (one bank, compiler mode / --behavior-template):
#   1,000: 0.57 s, 52 MB -> 0.15 s, 17 MB      / 0.29 s, 45 MB -> 0.07 s, 17 MB
#   2,000: 1.46 s, 154 MB -> 0.08 s, 17 MB     / 0.74 s, 135 MB -> 0.05 s, 17 MB
#   4,000: 7.55 s, 573 MB -> 0.13 s, 18 MB     / 2.95 s, 451 MB -> 0.06 s, 17 MB
#   8,000: 15.8 s, 2.22 GB -> 0.10 s, 20 MB    / 12.7 s, 1.95 GB -> 0.11 s, 18 MB
#   4,000 banks of 2: 8.89 s, 1.04 GB -> 0.60 s, 38 MB (a 15 MB stream).
# Loading, before (a validating pass, then the tree built in a second validating pass) and
# after (one validating pass that builds the tree, without the schema's default attributes),
# instructions executed (callgrind) and peak memory, beside xmllint --schema:
#   14,006 elements: 857 M, 41 MB -> 680 M, 37 MB; xmllint 104 M, 13 MB
#   57,350 elements: 3,357 M, 118 MB -> 2,634 M, 102 MB; xmllint 412 M, 38 MB
#   98,006 elements: 5,696 M, 187 MB -> 4,459 M, 161 MB; xmllint 701 M, 61 MB
#   CPU time at 57,350 elements 1.37 s -> 1.00 s, xmllint 0.21 s. What remains is the parser's
#   document tree (43% of the instructions go to its type casts when it appends a node) and
#   the description classes built from it.
# The schema's default attributes kept out of the tree (the tree builder added them from the
# declarations, whatever attributes it was handed), and the class-contents table and class
# order of many banks, before and after (callgrind, inclusive Ir; peak memory):
#   4,096 instructions: 2,636 M -> 2,174 M, 100 MB -> 78 MB (setDefaultAttributeNodeNS, 69,634
#     calls: 179 M -> none; the tree builder's startElement 1,197 M -> 735 M)
#   4,000 banks of 2: 2,089 M -> 1,020 M (REG_CLASS_CONTENTS, a word in "0x%08X" by snprintf:
#     1,078 M -> 165 M; the classes ordered by the exchange sort, 105 M, and the model's
#     finishing with it 132 M -> 30 M)
# Bounds, before the bounds and after, wall time:
#   nested elements   10,000: 0.33 s -> 0.07 s   40,000: 5.24 s -> 0.03 s   100,000: 39.1 s -> 0.09 s
#   attributes        10,000: 1.57 s -> 0.06 s   40,000: 37.2 s -> 0.10 s   100,000: >120 s -> 0.06 s
#   1,000,000 of either: refused in 0.2 s (peak 24 to 33 MB); 16 MiB + 1 byte: refused in 0.3 to 0.5 s.
#   A 15.9 MB description within the bounds (27,000 instructions, loaded, checked and written):
#   36.4 s, peak 748 MB with two validating passes; 17.8 s, peak 635 MB with one.
# A document of 16 MiB holding 4,194,266 undeclared elements (4,194,267 errors, each written):
#   with the tree built while validating 2 min 20 s, peak 1.07 GB; validated first without a
#   tree 1 min 32 s (2 min 41 s under this run's load), peak 115 MB (the document's 16 MiB and
#   the parser's list of the root's children for its content check, 8 bytes each); in one pass
#   whose tree stops at the first error 2 min 32 s under the same load, peak 115 MB, the same
#   error lines.
# Usage: bench/run_quillon_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
quillon=$build/compilergen/quillon
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/compilergen/processor.xsd" .

# timed COMMAND...: runs it, its output in out.txt and err.txt, and sets status, seconds
# (wall), cpu (user and system) and kib (peak memory).
timed() {
    status=0
    /usr/bin/time -q -f "%e %U %S %M" -o time.txt "$@" >out.txt 2>err.txt || status=$?
    local user sys
    read -r seconds user sys kib <time.txt
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / (b > 0.01 ? b : 0.01) }'; }
first_error() { head -c 100 err.txt | head -1; }

head='<?xml version="1.0"?>'
root_element='<Processor xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="./processor.xsd">'

# A description of N instructions, 14 elements each.
instructions() {
    printf '%s\n%s\n' "$head" "$root_element"
    perl -e '
        my $n = shift;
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
        }' "$1"
    printf '</Processor>\n'
}

# A description of BANKS register banks of SIZE registers each and four instructions.
registers() {
    printf '%s\n%s\n' "$head" "$root_element"
    perl -e '
        my ($banks, $size) = @ARGV;
        print qq(<name>Bench</name><nickname>bench</nickname>\n<register_type length="32">W</register_type>\n);
        print qq(<register_bank type="W" size="$size" prefix="r${_}_">B$_</register_bank>\n) for 0 .. $banks - 1;
        print "<insn_length>32</insn_length>\n";
        for my $i (0 .. 3) {
            print "<insn><mnemonic>op$i</mnemonic><syntax>op$i %a, %b</syntax>";
            print qq(<field type="opcode" length="12" value="$i">op</field>);
            print qq(<field type="register" subtype="B0" length="10">$_</field>) for qw(a b);
            print qq(<input><operand type="B0" width="32">b</operand></input>);
            print qq(<output><operand type="B0" width="32">a</operand></output><description>op $i</description></insn>\n);
        }' "$1" "$2"
    printf '</Processor>\n'
}

instructions 1000 >bench.xml
timed "$quillon" bench.xml
printf 'quillon, 1000 instructions: %.2f s, peak %d KiB, stream %d bytes\n' "$seconds" "$kib" \
    "$(wc -c <out.txt)"

# Growth with the registers of one bank, in both modes that build the register classes: a
# doubling should no more than double the time.
for mode in --compiler --behavior-template; do
    previous=
    for n in 1000 2000 4000; do
        registers 1 "$n" >registers.xml
        timed "$quillon" "$mode" registers.xml
        printf 'quillon %s, one bank of %d registers: %.2f s, CPU %.2f s%s, peak %d KiB, output %d bytes\n' \
            "$mode" "$n" "$seconds" "$cpu" "${previous:+ (x$(ratio "$cpu" "$previous"))}" "$kib" \
            "$(wc -c <out.txt)"
        previous=$cpu
    done
done
registers 4000 2 >registers.xml
timed "$quillon" registers.xml
printf 'quillon, 4000 banks of 2 registers: %.2f s, peak %d KiB, status %d: %s\n' \
    "$seconds" "$kib" "$status" "$(first_error)"

# Beside xmllint validating the same documents against the same schema: CPU time and peak
# memory of quillon's whole run (reading, checking, writing the stream) and of xmllint's.
for n in 100 1000 7000; do
    instructions "$n" >sized.xml
    timed "$quillon" sized.xml
    read -r qcpu qkib <<<"$cpu $kib"
    timed xmllint --noout --schema processor.xsd sized.xml
    printf 'quillon beside xmllint --schema, %d elements: CPU %.2f s and %.2f s (x%s), peak %d and %d KiB (x%s)\n' \
        $((14 * n + 6)) "$qcpu" "$cpu" "$(ratio "$qcpu" "$cpu")" "$qkib" "$kib" \
        "$(ratio "$qkib" "$kib")"
done

# Beyond the bounds: the time to the refusal, and its message.
refusal() {
    timed "$quillon" bounds.xml
    printf '%s: %.2f s, peak %d KiB: %s\n' "$1" "$seconds" "$kib" "$(first_error)"
}
for n in 10000 100000 1000000; do
    { printf '%s\n<Processor>' "$head"; perl -e 'print "<a>" x shift' "$n"
      printf '<name>n</name>'; perl -e 'print "</a>" x shift' "$n"; printf '</Processor>\n'; } >bounds.xml
    refusal "quillon, $n nested elements"
done
for n in 10000 100000 1000000; do
    { printf '%s\n<Processor' "$head"; perl -e 'print qq( a$_="v") for 1 .. shift' "$n"
      printf '/>\n'; } >bounds.xml
    refusal "quillon, $n attributes"
done
# A document just within the bounds (its instructions repeated, so the checks report the
# repeated mnemonics) is loaded in full; 16 MiB and one byte is refused at once.
perl -ne 'print unless m{</Processor>}' bench.xml >bounds.xml
while [ "$(stat -c %s bounds.xml)" -lt $((15 * 1024 * 1024)) ]; do
    sed -n '/^<insn>/p' bench.xml >>bounds.xml
done
echo '</Processor>' >>bounds.xml
refusal "quillon, $(stat -c %s bounds.xml) bytes within the bounds"
head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >bounds.xml
refusal "quillon, 16 MiB and one byte"

# A document of 16 MiB, all of it undeclared empty elements: every one is a validation error,
# each written as it is found; the peak memory stays that of a small document.
{ printf '%s\n%s\n' "$head" "$root_element"
  perl -e 'print "<a/>" x shift' $(((16 * 1024 * 1024 - 149) / 4)); printf '</Processor>\n'; } >bounds.xml
timed "$quillon" bounds.xml
printf 'quillon, %d bytes of undeclared elements: %.2f s, peak %d KiB, %d error lines\n' \
    "$(stat -c %s bounds.xml)" "$seconds" "$kib" "$(wc -l <err.txt)"
