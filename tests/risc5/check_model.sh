#!/usr/bin/env bash
# Runs one test program of a bundled processor on the instruction-set model and compares
# its end state with the hand-checked one in the processor's expected/.../NAME.state.
#   check_model.sh PROCESSOR RISC5_ISA ZORP PROCESSOR.des PROGRAM.s WORKDIR
set -euo pipefail
processor=$1
isa=$2
zorp=$3
des=$4
program=$5
work=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/processor.sh"
processor_settings "$processor"
name=$(basename "$program" .s)
mkdir -p "$work"
bash "$here/assemble.sh" "$zorp" "$des" "$program" "$work/$name.model.hex"
program_settings "$program"
args=("${proc_isa_args[@]}")
[ "$tb_irq" = 1 ] && args+=(--irq)
"$isa" "$work/$name.model.hex" "${args[@]}" | diff -u "$proc_expected/$name.state" -
