#!/usr/bin/env bash
# Runs one risc5 test program on the instruction-set model and compares its end state with
# the hand-checked one in expected/NAME.state.
#   check_model.sh RISC5_ISA ZORP RISC5.DES PROGRAM.s WORKDIR
set -euo pipefail
isa=$1
zorp=$2
des=$3
program=$4
work=$5
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program" .s)
mkdir -p "$work"
bash "$here/assemble.sh" "$zorp" "$des" "$program" "$work/$name.model.hex"
args=()
if sed -n 's/^; tb://p' "$program" | grep -qw 'irq=1'; then
  args+=(--irq)
fi
"$isa" "$work/$name.model.hex" "${args[@]}" | diff -u "$here/expected/$name.state" -
