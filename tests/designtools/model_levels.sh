#!/usr/bin/env bash
# tessar on the bundled design with a model that lacks the block of a level a resource names, and
# with a resource whose parameters the model refuses at a level it has: each run is refused with
# its own message, naming the level in the first case, before anything is written.
#   model_levels.sh TESSAR EXAMPLES
set -u
tessar=$1 examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export VORN_SEARCH_PATH='$VORNROOT/risc32'
failed=0

# case NAME LEVEL DESIGN_EDIT EXPECTED: alu32 without its LEVEL block (none: whole), the design
# edited by the perl expression DESIGN_EDIT; tessar ends with status 1 and prints EXPECTED.
case_run() {
  local name=$1 level=$2 edit=$3 expected=$4
  rm -rf db out && mkdir out && cp -r "$examples/vorndb" db && chmod -R u+w db
  if [ "$level" != none ]; then
    perl -0pi -e "s{\\s*<model>(?:(?!</model>).)*?<design_level>\\s*$level\\s*</design_level>.*?</model>}{}s or die" \
        db/risc32/alu/alu32.vorn || { echo "FAIL: $name: no $level block to remove"; failed=1; return; }
  fi
  perl -0pe "$edit" "$examples/processor/risc5.mod" >out/risc5.mod
  (cd out && VORNROOT=$work/db "$tessar" risc5.mod >../stdout.txt 2>../stderr.txt)
  local status=$?
  if [ $status -ne 1 ] || [ "$(cat stderr.txt)" != "$expected" ] || [ "$(ls out)" != risc5.mod ]; then
    echo "FAIL: $name: status $status"; cat stdout.txt stderr.txt; ls out; failed=1
  fi
}

case_run "no synthesis block" synthesis '' \
  "error: Model 'alu32' of resource 'ALU' has no block of design level 'synthesis', which the resource's for_synthesis names."
case_run "no rt block" rt '' \
  "error: Model 'alu32' of resource 'ALU' has no block of design level 'rt', which the resource's for_simulation names."
case_run "a parameter the model refuses" none \
  's{(ALU \{ class \{ alu32 \}.*?)bit_width \{ 32 \}}{$1width { 32 }}s or die' \
  "error: Resource 'ALU' has no parameter that model 'alu32' accepts."

[ $failed -eq 0 ] && echo "PASS"
exit $failed
