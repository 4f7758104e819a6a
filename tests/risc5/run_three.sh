#!/usr/bin/env bash
# Runs one test program in several simulators of the same generated processor: the
# per-cycle port traces and the end states must be identical across simulators, and the end
# state must equal the instruction-set model's.
#   run_three.sh [--recorded RUNS_DIR] RISC5_ISA ZORP RISC5.DES PROGRAM.s OUT_DIR SIM=SIM_DIR...
# Each SIM=SIM_DIR names a testbench that compile.sh built (iverilog, verilator, ghdl,
# systemc); the first one's trace is the reference. With --recorded, the first testbench's
# finished runs of the same image are taken from RUNS_DIR/NAME, where an earlier run_three.sh
# with OUT_DIR RUNS_DIR left them, instead of simulating again. Settings come from the program's
# "; tb:" comment lines (processor.sh: irq=1, latency=N ...). PROCESSOR names the processor
# (processor.sh gives a bundled one's settings; PROCESSOR_ISA_ARGS holds the model's options
# for another).
set -euo pipefail
recorded=
if [ "${1:-}" = --recorded ]; then
  recorded=$2
  shift 2
fi
isa=$1
zorp=$2
des=$3
program=$4
out=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/processor.sh"
processor_defaults
prepare_program "$program" "$out" "$zorp" "$des"
irq=$tb_irq
isa_args=()
[ $irq = 1 ] && isa_args+=(--irq)
read -r -a processor_isa_args <<<"${PROCESSOR_ISA_ARGS:-}"
isa_args+=("${processor_isa_args[@]}")
"$isa" "$work/$name.hex" "${isa_args[@]}" >"$work/model.state"

same=0
model=0
for latency in "${tb_latencies[@]}"; do
  reference=
  for testbench in "$@"; do
    sim=${testbench%%=*}
    base="$work/latency$latency.$sim"
    earlier="$recorded/$name/latency$latency.$sim"
    if [ -z "$reference" ] && [ -n "$recorded" ] && [ -f "$earlier.trace" ] &&
        [ -f "$earlier.state" ] && cmp -s "$recorded/$name/$name.hex" "$work/$name.hex"; then
      cp "$earlier.trace" "$base.trace"
      cp "$earlier.state" "$base.state"
    else
      # The state file appears only once the run has finished.
      bash "$here/simulate.sh" "$sim" "${testbench#*=}" "$work/$name.hex" "$halt" "$latency" \
        "$irq" "$base.trace" >"$base.state.part"
      mv "$base.state.part" "$base.state"
    fi
    if [ -z "$reference" ]; then
      reference=$base
      continue
    fi
    if ! cmp -s "$reference.trace" "$base.trace"; then
      echo "$name, latency $latency: the $sim trace differs from the ${reference##*.} trace" >&2
      diff "$reference.trace" "$base.trace" | head -5 >&2
      same=1
    fi
    if ! cmp -s "$reference.state" "$base.state"; then
      echo "$name, latency $latency: the $sim end state differs from the ${reference##*.} one" >&2
      diff "$reference.state" "$base.state" | head -10 >&2
      same=1
    fi
  done
  if ! diff -u "$work/model.state" "$reference.state"; then
    echo "$name, latency $latency: the processor's end state differs from the model's" >&2
    model=1
  fi
done
if [ $same -eq 0 ]; then
  echo "$name: traces and end states identical in $(echo "${@%%=*}")"
fi
[ $same -eq 0 ] && [ $model -eq 0 ]
