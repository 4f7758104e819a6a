#!/usr/bin/env bash
# quillon on a synthetic description of 1,000 instructions: wall time and peak memory of
# loading, checking and writing the GCC stream. Then descriptions beyond the parser's bounds
# (N elements nested before <name>, N attributes on <Processor>, a document of 16 MiB): each is
# refused with one error, in time linear in its size. Last a document of 16 MiB full of
# validation errors: each is written, and the peak memory stays far below a tree's.
#
# Figures of the bounds (Release build, a shared 8-core machine under load), before the bounds
# and after, wall time:
#   nested elements   10,000: 0.33 s -> 0.07 s   40,000: 5.24 s -> 0.03 s   100,000: 39.1 s -> 0.09 s
#   attributes        10,000: 1.57 s -> 0.06 s   40,000: 37.2 s -> 0.10 s   100,000: >120 s -> 0.06 s
#   1,000,000 of either: refused in 0.2 s (peak 24 to 33 MB); 16 MiB + 1 byte: refused in 0.3 to 0.5 s.
#   A 15.9 MB description within the bounds (27,000 instructions, loaded, checked and written):
#   26 s, peak 730 MB.
# A document of 16 MiB holding 4,194,266 undeclared elements (4,194,267 errors, each written):
#   with the tree built while validating 2 min 20 s, peak 1.07 GB; validated first without a
#   tree 1 min 32 s, peak 115 MB (the document's 16 MiB and the parser's list of the root's
#   children for its content check, 8 bytes each), the same error lines. A 15.9 MB valid
#   description takes 4.2 s -> 4.5 s for the second pass, peak unchanged (748 MB).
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

# Beyond the bounds: the time to the refusal, and its message.
refusal() {
    local label=$1
    /usr/bin/time -q -f "%e %M" -o time.txt "$build/compilergen/quillon" bounds.xml >/dev/null 2>err.txt || true
    read -r seconds kib <time.txt
    printf '%s: %.2f s, peak %d KiB: %s\n' "$label" "$seconds" "$kib" "$(head -c 100 err.txt | head -1)"
}
head='<?xml version="1.0"?>'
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
/usr/bin/time -q -f "%e %M" -o time.txt "$build/compilergen/quillon" bounds.xml >/dev/null 2>err.txt || true
read -r seconds kib <time.txt
printf 'quillon, %d bytes within the bounds: %.2f s, peak %d KiB: %s\n' "$(stat -c %s bounds.xml)" \
    "$seconds" "$kib" "$(head -c 100 err.txt | head -1)"
head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >bounds.xml
refusal "quillon, 16 MiB and one byte"

# A document of 16 MiB, all of it undeclared empty elements: every one is a validation error,
# each written as it is found; the peak memory stays that of a small document.
{ printf '%s\n<Processor xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="./processor.xsd">\n' "$head"
  perl -e 'print "<a/>" x shift' $(((16 * 1024 * 1024 - 149) / 4)); printf '</Processor>\n'; } >bounds.xml
/usr/bin/time -q -f "%e %M" -o time.txt "$build/compilergen/quillon" bounds.xml >/dev/null 2>err.txt || true
read -r seconds kib <time.txt
printf 'quillon, %d bytes of undeclared elements: %.2f s, peak %d KiB, %d error lines\n' \
    "$(stat -c %s bounds.xml)" "$seconds" "$kib" "$(wc -l <err.txt)"
