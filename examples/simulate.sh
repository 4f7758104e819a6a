#!/usr/bin/env bash
# Runs a test program on the bundled processor in each simulator and prints the end states:
# the Verilog in iverilog (and verilator when installed), the VHDL in ghdl, the SystemC with
# g++. $1 is the build directory, $2 the output directory where run.sh left rtl-verilog,
# rtl-vhdl, rtl-systemc and toolchain/risc5.des; $3 the program (default programs/sum.s).
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
program=${3:-$here/processor/programs/sum.s}
tests="$here/../tests/risc5"
name=$(basename "$program" .s)
sim="$out/simulation"
rm -rf "$sim"
mkdir -p "$sim"

bash "$tests/assemble.sh" "$build/assembler/zorp" "$out/toolchain/risc5.des" "$program" \
  "$sim/$name.hex" "$sim/$name.halt"
halt=$(cat "$sim/$name.halt")
runs=("iverilog rtl-verilog")
command -v verilator >/dev/null && runs+=("verilator rtl-verilog")
runs+=("ghdl rtl-vhdl" "systemc rtl-systemc")
reference=
status=0
for run in "${runs[@]}"; do
  set -- $run
  bash "$tests/compile.sh" "$1" "$out/$2" "$sim/$1"
  bash "$tests/simulate.sh" "$1" "$sim/$1" "$sim/$name.hex" "$halt" 0 0 "$sim/$name.$1.trace" \
    >"$sim/$name.$1.state"
  echo "== $1: $name on $2 -> $sim/$name.$1.state, per-cycle port trace $sim/$name.$1.trace"
  cat "$sim/$name.$1.state"
  if [ -z "$reference" ]; then
    reference=$1
  elif cmp -s "$sim/$name.$reference.trace" "$sim/$name.$1.trace"; then
    echo "== $1 trace identical to the $reference trace"
  else
    echo "== $1 trace differs from the $reference trace"
    status=1
  fi
done
exit $status
