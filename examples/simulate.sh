#!/usr/bin/env bash
# Runs a test program on the bundled processor in each simulator and on the instruction-set
# model, and prints the end states as one table (a row per register, memory word, EPC and MSR,
# a column per simulator and the model), then whether each simulator's per-cycle port trace
# equals iverilog's. The Verilog runs in iverilog (and verilator when installed), the VHDL in
# ghdl, the SystemC with g++. $1 is the build directory, $2 the output directory where run.sh
# left rtl-verilog, rtl-vhdl, rtl-systemc and toolchain/risc5.des; $3 the program (default
# programs/sum.s). Every simulator's state and trace stay in $2/simulation/.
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

# The instruction-set model is one self-contained program.
c++ -std=c++17 -O2 -o "$sim/risc5_isa" "$tests/risc5_isa.cpp"
"$sim/risc5_isa" "$sim/$name.hex" >"$sim/$name.model.state"

runs=("iverilog rtl-verilog")
command -v verilator >/dev/null && runs+=("verilator rtl-verilog")
runs+=("ghdl rtl-vhdl" "systemc rtl-systemc")
simulators=()
for run in "${runs[@]}"; do
  set -- $run
  bash "$tests/compile.sh" "$1" "$out/$2" "$sim/$1" >"$sim/$1.compile.log"
  bash "$tests/simulate.sh" "$1" "$sim/$1" "$sim/$name.hex" "$halt" 0 0 "$sim/$name.$1.trace" \
    >"$sim/$name.$1.state"
  simulators+=("$1")
done

echo "== $name: end state on the instruction-set model and in each simulator ($sim)"
columns=(model "${simulators[@]}")
states=()
for column in "${columns[@]}"; do
  states+=("$sim/$name.$column.state")
done
# A state line is a name (and for memory an address) followed by the value.
awk -v header="${columns[*]}" '
  FNR == 1 { file++ }
  {
    key = $1; for (i = 2; i < NF; i++) key = key " " $i
    if (!(key in row)) { row[key] = ++rows; names[rows] = key }
    value[row[key], file] = $NF
  }
  END {
    n = split(header, title, " ")
    line = sprintf("%-14s", ""); for (c = 1; c <= n; c++) line = line sprintf(" %-10s", title[c])
    sub(/ +$/, "", line); print line
    for (r = 1; r <= rows; r++) {
      line = sprintf("%-14s", names[r])
      for (c = 1; c <= n; c++) line = line sprintf(" %-10s", ((r, c) in value ? value[r, c] : "-"))
      sub(/ +$/, "", line); print line
    }
  }' "${states[@]}"

status=0
for simulator in "${simulators[@]}"; do
  cmp -s "$sim/$name.model.state" "$sim/$name.$simulator.state" || status=1
  [ "$simulator" = iverilog ] && continue
  if cmp -s "$sim/$name.iverilog.trace" "$sim/$name.$simulator.trace"; then
    echo "$simulator: per-cycle port trace identical to iverilog's"
  else
    echo "$simulator: per-cycle port trace differs from iverilog's"
    status=1
  fi
done
[ $status -eq 0 ] || echo "$name: an end state or trace differs" >&2
exit $status
