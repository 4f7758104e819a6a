#!/usr/bin/env bash
# Runs the real ordo-qln on the bundled processor and on a broken file, and checks the
# written description with xmllint against the schema; then ordo-asm on the bundled processor.
set -euo pipefail
qln=$1 asm=$2 project=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$project/examples/processor/risc5.tr" "$work/risc5.tr"
cp "$project/compilergen/processor.xsd" "$work/processor.xsd"
out=$(cd "$work" && "$qln" -i risc5.tr)
[ "$out" = "risc5.xml" ] || { echo "unexpected output name: $out"; exit 1; }
head -1 "$work/risc5.xml" | grep -qx '<!--'
# The document names ./processor.xsd, which resolves beside it.
xmllint --noout --schema "$work/processor.xsd" "$work/risc5.xml"

printf 'processor_name { "x" }\n#' > "$work/bad.tr"
set +e
(cd "$work" && "$qln" -i bad.tr) > "$work/out.txt" 2> "$work/err.txt"
status=$?
set -e
[ $status -eq 255 ] || { echo "status $status for a broken file"; exit 1; }
[ "$(cat "$work/out.txt")" = "#" ] || { echo "stray character not copied"; exit 1; }
grep -qx 'line 2 : ' "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
[ ! -e "$work/bad.xml" ]

set +e
"$qln" > /dev/null 2>&1
status=$?
set -e
[ $status -eq 1 ] || { echo "status $status for no arguments"; exit 1; }
out=$(cd "$work" && "$asm" -i risc5.tr)
[ "$out" = "risc5.des" ] || { echo "unexpected output name: $out"; exit 1; }
head -2 "$work/risc5.des" | grep -c '^// ' | grep -qx 2
for section in Resource_tbl Instruction_type Instruction; do
  grep -qx "$section {" "$work/risc5.des" || { echo "no $section section"; exit 1; }
done
[ "$(grep -c '^    type{' "$work/risc5.des")" -eq 11 ] || { echo "not 11 instructions"; exit 1; }
echo "ordo-qln and ordo-asm end to end: ok"
