#!/usr/bin/env bash
# The design the generator must refuse (prepare.sh held_latch): one "pilgo: error: " line,
# status 255, no output files.
#   refused.sh PILGO WORKDIR
set -euo pipefail
pilgo=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/prepare.sh" held_latch "$work/design"
export VORNROOT="$work/design/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'
rm -rf "$work/rtl"
mkdir -p "$work/rtl"
status=0
(cd "$work" && "$pilgo" -d rtl design/arch.param design/processor.desc >out.txt 2>err.txt) ||
  status=$?
expected="pilgo: error: the control port \`LATCH.we' of the clocked resource \`LATCH' is held at its 'nop' value until stage \`EX' advances, but \`LATCH.read' gives \`addr' to the multi-cycle function \`DMEM.write' in \`SW', which starts in the stage's first cycle."
fail=0
if [ $status -ne 255 ]; then
  echo "exit status $status, expected 255" >&2
  fail=1
fi
if [ "$(cat "$work/err.txt")" != "$expected" ]; then
  echo "standard error:" >&2
  cat "$work/err.txt" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  fail=1
fi
if [ -n "$(ls -A "$work/rtl")" ]; then
  echo "the refused run wrote its output" >&2
  fail=1
fi
exit $fail
