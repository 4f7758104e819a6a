#!/usr/bin/env bash
# Drives the non-maskable request of a generated processor for one cycle, the first after the
# reset (cycle 1 of the trace), and checks that the request is taken once and stops the first
# instruction fetched: each run ends as the instruction-set model's run without a request,
# apart from r31, which the program's routine counts the requests in and which must be 1, and
# the saved address, which must be 0. The run must end (no timeout).
#   reset_pulse.sh RISC5_ISA ZORP DES PROGRAM.s OUT_DIR SIM=SIM_DIR...
# at every latency of the program's "; tb:" lines; the simulators need the Verilog testbench
# (+irqmap). PROCESSOR, PROCESSOR_DIR, PROCESSOR_DEFINES and PROCESSOR_ISA_ARGS as for
# run_three.sh.
set -euo pipefail
isa=$1
zorp=$2
des=$3
program=$4
out=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/.." && pwd)
source "$scripts/processor.sh"
processor_defaults
prepare_program "$program" "$out" "$zorp" "$des"
read -r -a isa_args <<<"${PROCESSOR_ISA_ARGS:-}"
"$isa" "$work/$name.hex" "${isa_args[@]}" |
  sed -e 's/^r31 .*/r31 00000001/' -e 's/^epc .*/epc 00000000/' >"$work/expected.state"
printf '0\n1\n' >"$work/cycle1.map"

fail=0
for latency in "${tb_latencies[@]}"; do
  for testbench in "$@"; do
    sim=${testbench%%=*}
    dir=${testbench#*=}
    state="$work/latency$latency.$sim.state"
    bash "$scripts/simulate.sh" "$sim" "$dir" "$work/$name.hex" "$halt" "$latency" \
      "@$work/cycle1.map" >"$state"
    if ! diff -u "$work/expected.state" "$state"; then
      echo "$name, latency $latency, $sim: a request in the cycle after reset ends otherwise" >&2
      fail=1
    fi
  done
done
exit $fail
