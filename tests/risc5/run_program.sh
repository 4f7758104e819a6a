#!/usr/bin/env bash
# Runs one test program of a bundled processor on the instruction-set model and on the
# generated processor and compares the end states.
#   run_program.sh PROCESSOR RISC5_ISA ZORP PROCESSOR.des WORKDIR PROGRAM.s
# WORKDIR holds the compiled testbench `sim' (generate_rtl.sh). A comment line
# "; tb: irq=1 latency=N ..." in the program holds the interrupt request active and lists
# the memory acknowledge latencies to run (default 0). The port trace of each run is left in
# WORKDIR/NAME.latencyN.trace.
set -euo pipefail
processor=$1
isa=$2
zorp=$3
des=$4
work=$5
program=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/processor.sh"
processor_settings "$processor"
name=$(basename "$program" .s)

bash "$here/assemble.sh" "$zorp" "$des" "$program" "$work/$name.hex" "$work/$name.halt"
halt=$(cat "$work/$name.halt")
settings=$(sed -n 's/^; tb://p' "$program")
isa_args=("${proc_isa_args[@]}")
sim_args=()
latencies=()
for word in $settings; do
  case $word in
    irq=1) isa_args+=(--irq); sim_args+=(+irq=1) ;;
    latency=*) latencies+=("${word#latency=}") ;;
    *) echo "$program: unknown testbench setting \`$word'" >&2; exit 1 ;;
  esac
done
[ ${#latencies[@]} -gt 0 ] || latencies=(0)

"$isa" "$work/$name.hex" "${isa_args[@]}" >"$work/$name.expected"
status=0
for latency in "${latencies[@]}"; do
  actual="$work/$name.latency$latency.state"
  # A combinational loop in the design stops simulated time, so maxcycles never ends the
  # run; the time limit does.
  (cd "$work" && timeout 60 vvp -n ./sim +image="$work/$name.hex" +halt="$halt" \
      +latency="$latency" +trace="$work/$name.latency$latency.trace" "${sim_args[@]}") |
    grep -E '^(r[0-9]+|mem|epc|msr|timeout)( |$)' >"$actual" || true
  if ! diff -u "$work/$name.expected" "$actual"; then
    echo "$name, acknowledge latency $latency: the processor's end state differs from the model's" >&2
    status=1
  fi
done
exit $status
