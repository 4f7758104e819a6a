#!/usr/bin/env bash
# Runs one risc5 test program on the instruction-set model and compares its end state with
# the hand-checked one in expected/NAME.state.
#   check_model.sh RISC5_ISA PROGRAM.s WORKDIR
set -euo pipefail
isa=$1
program=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
name=$(basename "$program" .s)
mkdir -p "$work"
perl "$root/examples/processor/encode.pl" "$program" "$work/$name.model.hex"
args=()
if sed -n 's/^; tb://p' "$program" | grep -qw 'irq=1'; then
  args+=(--irq)
fi
"$isa" "$work/$name.model.hex" "${args[@]}" | diff -u "$here/expected/$name.state" -
