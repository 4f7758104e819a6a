#!/usr/bin/env bash
# Runs the random program of each SEED (random_pulses.py) at memory latencies 0, 1 and 3, first
# without a request and then with one-cycle request pulses all through the run (+irqmap, GAP
# times the latency plus one to twice that apart), in each simulator. The run without a request
# must end as the instruction-set model's run; every run with pulses must end too and as that
# one, apart from r31, which the routine counts the requests in, and the saved address and
# status registers, with each pulse taken at most once (--taken: exactly once); the simulators'
# traces must be identical.
#   random_pulses.sh [--taken] SEEDS GAP RISC5_ISA ZORP DES WORKDIR SIM=SIM_DIR...
# SEEDS lists the seeds ("1 2"). PROCESSOR, PROCESSOR_DIR, PROCESSOR_DEFINES and
# PROCESSOR_ISA_ARGS as for run_three.sh.
set -euo pipefail
taken=0
if [ "${1:-}" = --taken ]; then
  taken=1
  shift
fi
read -r -a seeds <<<"$1"
gap=$2
isa=$3
zorp=$4
des=$5
work=$6
shift 6
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/.." && pwd)
rm -rf "$work"
mkdir -p "$work"
read -r -a isa_args <<<"${PROCESSOR_ISA_ARGS:-}"

fail=0
# kept_lines [FILE]: the end state's lines that every run with pulses must reproduce, without
# r31, which the routine counts the requests in, and the saved address and status registers.
kept_lines() {
  grep -Ev '^(r31|epc|msr) ' "$@"
}
# same_trace REFERENCE TRACE WHERE: a simulator's TRACE against the first simulator's
# REFERENCE; WHERE names the run.
same_trace() {
  if ! cmp -s "$1" "$2"; then
    echo "$3: the trace differs from the first simulator's" >&2
    diff "$1" "$2" | head -5 >&2
    fail=1
  fi
}
for seed in "${seeds[@]}"; do
  python3 "$here/random_pulses.py" program "$seed" "$work"
  name=pulses$seed
  bash "$scripts/assemble.sh" "$zorp" "$des" "$work/$name.s" "$work/$name.hex" "$work/$name.halt"
  halt=$(cat "$work/$name.halt")
  "$isa" "$work/$name.hex" "${isa_args[@]}" >"$work/$name.model"
  if grep -q timeout "$work/$name.model"; then
    echo "$name: the model does not end the program" >&2
    fail=1
    continue
  fi
  kept_lines "$work/$name.model" >"$work/$name.kept"
  for latency in 0 1 3; do
    map=
    for testbench in "$@"; do
      sim=${testbench%%=*}
      dir=${testbench#*=}
      base="$work/$name.latency$latency.$sim"
      where="$name, latency $latency, $sim"
      bash "$scripts/simulate.sh" "$sim" "$dir" "$work/$name.hex" "$halt" "$latency" 0 \
        "$base.plain.trace" >"$base.plain.state"
      if ! diff -u "$work/$name.model" "$base.plain.state" >&2; then
        echo "$where: the run without a request differs from the model" >&2
        fail=1
        continue
      fi
      if [ -z "$map" ]; then
        # The map covers the run without a request (a header line and a line per cycle);
        # interrupts only make the run longer.
        map="$work/$name.latency$latency.map"
        cycles=$(($(wc -l <"$base.plain.trace") - 1))
        python3 "$here/random_pulses.py" map "$seed" "$cycles" $((gap * (latency + 1))) "$map"
        pulses=$(grep -c 1 "$map" || true)
        reference=$base
      else
        same_trace "$reference.plain.trace" "$base.plain.trace" "$where, no request"
      fi
      bash "$scripts/simulate.sh" "$sim" "$dir" "$work/$name.hex" "$halt" "$latency" "@$map" \
        "$base.pulses.trace" >"$base.pulses.state"
      [ "$reference" = "$base" ] ||
        same_trace "$reference.pulses.trace" "$base.pulses.trace" "$where, $pulses pulses"
      if ! kept_lines "$base.pulses.state" | diff -u "$work/$name.kept" - >&2; then
        echo "$where, $pulses pulses: the end state differs" >&2
        fail=1
        continue
      fi
      count=$((16#$(sed -n 's/^r31 //p' "$base.pulses.state")))
      if [ $taken = 1 ] && [ $count -ne "$pulses" ]; then
        echo "$where: $count of $pulses pulses taken, not each once" >&2
        fail=1
      elif [ $count -gt "$pulses" ]; then
        echo "$where: $count requests taken from $pulses pulses" >&2
        fail=1
      fi
      echo "$where: $count of $pulses pulses taken"
    done
  done
done
exit $fail
