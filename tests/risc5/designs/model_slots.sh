#!/usr/bin/env bash
# Runs one program on the instruction-set model once for each hand-checked end state
# EXPECTED_DIR/NAME.dN.state, with N delay slots, and compares the two.
#   model_slots.sh RISC5_ISA ZORP DESIGN.des PROGRAM.s EXPECTED_DIR WORKDIR [MODEL_OPTION...]
set -euo pipefail
isa=$1
zorp=$2
des=$3
program=$4
expected=$5
work=$6
shift 6
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program" .s)
mkdir -p "$work"
bash "$here/../assemble.sh" "$zorp" "$des" "$program" "$work/$name.hex"
status=0
checked=0
for state in "$expected/$name".d*.state; do
  [ -e "$state" ] || continue
  slots=${state%.state}
  slots=${slots##*.d}
  if ! "$isa" "$work/$name.hex" "$@" --delay-slots "$slots" | diff -u "$state" -; then
    echo "$name with $slots delay slots: the model's end state differs" >&2
    status=1
  fi
  checked=$((checked + 1))
done
if [ $checked -eq 0 ]; then
  echo "model_slots.sh: no end state $expected/$name.dN.state" >&2
  exit 1
fi
exit $status
