#!/usr/bin/env bash
# tessar and the Verilog generator with an output linked onto each file of the model database
# they read (the structure, language, cell and lock files and a model file of the run): each
# run is refused before anything is written, and the database and the links stay as they were.
#   database_outputs.sh TESSAR PILGO_VERILOG EXAMPLES
set -u
tessar=$1 pilgo=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples/vorndb" "$work/db"
: >"$work/db/vorndb.lock"
cp "$examples/processor/risc5.mod" "$work/"
export VORNROOT=$work/db VORN_SEARCH_PATH='$VORNROOT/risc32'
cd "$work" || exit 1
mkdir rtl
sums() { find db -type f | sort | xargs cksum; }
before=$(sums)
failed=0

# run OUTPUT DBFILE STATUS EXPECTED COMMAND...: OUTPUT linked onto DBFILE, the command ends
# with STATUS and its standard error holds the line EXPECTED.
run() {
  local output=$1 file=$2 status=$3 expected=$4
  shift 4
  ln -sfn "$file" "$output"
  "$@" >out.txt 2>err.txt
  local got=$?
  if [ $got -ne "$status" ] || ! grep -qxF "$expected" err.txt; then
    echo "FAIL: $output -> $file: status $got"; cat out.txt err.txt; failed=1
  fi
  [ -L "$output" ] || { echo "FAIL: $output was replaced"; failed=1; }
  rm -f "$output"
}

for file in vorndbstruct vornlang vorncell vorndb.lock risc32/alu/alu32.vorn; do
  db=$work/db/$file
  run arch.file "$db" 1 "error: The output file arch.file is the database file $db." \
      "$tessar" risc5.mod
  run risc5.kdf "$db" 1 "error: The output file risc5.kdf is the database file $db." \
      "$tessar" risc5.mod
  run rtl/vorn_alu32_w32.v "$db" 255 \
      "pilgo: error: output file \`rtl/vorn_alu32_w32.v' is the input file \`$db'; nothing was written." \
      "$pilgo" -d rtl "$examples/processor/arch.param" "$examples/processor/processor.desc"
done

[ "$(sums)" = "$before" ] || { echo "FAIL: a database file changed"; failed=1; }
[ -z "$(ls -A rtl)" ] || { echo "FAIL: the generator wrote outputs"; failed=1; }
[ $failed -eq 0 ] && echo "PASS"
exit $failed
