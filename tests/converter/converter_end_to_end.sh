#!/usr/bin/env bash
# Runs the real ordo-qln on the bundled processor and on a broken file, and checks the
# written description with xmllint against the schema; then ordo-asm on the bundled processor;
# then failing runs of both (a refused file, a full disk), which must leave the older outputs
# byte-identical.
set -euo pipefail
qln=$1 asm=$2 project=$3
left_temporaries=$project/tests/support/left_temporaries.sh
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
[ ! -s "$work/out.txt" ] || { echo "bytes on standard output"; od -c "$work/out.txt"; exit 1; }
grep -qx 'unexpected character' "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
grep -qx 'line 2 : #' "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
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

# Failing runs: status 255, the older output unchanged, no temporary left beside it, and no
# output name on standard output, which names only a written file.
cp "$work/risc5.tr" "$work/good.tr"
# A first function code that is not binary: both writers refuse it after the head is composed.
sed '0,/"100000"/s//"10000x"/' "$work/good.tr" > "$work/refused.tr"
full_disk() { bash -c 'trap "" XFSZ; ulimit -f 1; exec "$0" "$@"' "$@"; }
for tool in "$qln:xml" "$asm:des"; do
  program=${tool%:*} output=risc5.${tool##*:}
  cp "$work/$output" "$work/older"
  for cause in refused full-disk; do
    if [ $cause = refused ]; then
      cp "$work/refused.tr" "$work/risc5.tr"
      run=("$program")
    else
      cp "$work/good.tr" "$work/risc5.tr"
      run=(full_disk "$program")
    fi
    set +e
    (cd "$work" && "${run[@]}" -i risc5.tr) > "$work/out.txt" 2> "$work/err.txt"
    status=$?
    set -e
    [ $status -eq 255 ] || { echo "$output, $cause: status $status"; exit 1; }
    cmp -s "$work/older" "$work/$output" || { echo "$output, $cause: older output changed"; exit 1; }
    [ ! -s "$work/out.txt" ] || { echo "$output, $cause: named on standard output"; exit 1; }
    if [ $cause = full-disk ]; then
      [ "$(cat "$work/err.txt")" = "$output cannot be written: File too large" ] ||
        { echo "$output, $cause:"; cat "$work/err.txt"; exit 1; }
    fi
    leftover=$(sh "$left_temporaries" "$work")
    [ -z "$leftover" ] || { echo "$output, $cause: temporary left: $leftover"; exit 1; }
  done
done
# Standard output that cannot take the output name (full, or closed): status 255, one line,
# and the older output stays.
cp "$work/good.tr" "$work/risc5.tr"
for tool in "$qln:xml" "$asm:des"; do
  program=${tool%:*} output=risc5.${tool##*:}
  cp "$work/$output" "$work/older"
  for target in full closed; do
    set +e
    if [ $target = full ]; then
      (cd "$work" && "$program" -i risc5.tr >/dev/full 2>"$work/err.txt")
    else
      (cd "$work" && "$program" -i risc5.tr >&- 2>"$work/err.txt")
    fi
    status=$?
    set -e
    [ $status -eq 255 ] || { echo "$output, $target standard output: status $status"; exit 1; }
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] &&
      grep -q '^standard output cannot be written: ' "$work/err.txt" ||
      { echo "$output, $target standard output:"; cat "$work/err.txt"; exit 1; }
    cmp -s "$work/older" "$work/$output" ||
      { echo "$output, $target standard output: output replaced"; exit 1; }
    leftover=$(sh "$left_temporaries" "$work")
    [ -z "$leftover" ] || { echo "$output, $target: temporary left: $leftover"; exit 1; }
  done
done
echo "ordo-qln and ordo-asm end to end: ok"
