#!/usr/bin/env bash
# Drives the interrupt request of a generated processor with one pulse at every cycle of a
# program's run (the Verilog testbench's request maps, all of one latency and simulator in
# one simulation that resets between them) and checks that each run ends as the
# instruction-set model's run without a request: the registers and memory words written
# equal the model's, apart from r31, which the program's routine counts the requests in, and
# the saved address and status registers.
#   pulses.sh [--taken] RISC5_ISA ZORP DES PROGRAM.s OUT_DIR WIDTHS SIM=SIM_DIR...
# WIDTHS lists the pulse lengths in cycles ("1 3"); the pulses start at every cycle from the
# end of reset to the fourth cycle before the run without a request ends, at every latency
# of the program's "; tb:" lines. With --taken every pulse must be taken exactly once (r31
# 1), otherwise at most once. PROCESSOR, PROCESSOR_DIR, PROCESSOR_DEFINES and
# PROCESSOR_ISA_ARGS as for run_three.sh.
set -euo pipefail
taken=0
if [ "${1:-}" = --taken ]; then
  taken=1
  shift
fi
isa=$1
zorp=$2
des=$3
program=$4
out=$5
read -r -a widths <<<"$6"
shift 6
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/.." && pwd)
source "$scripts/processor.sh"
processor_defaults
name=$(basename "$program" .s)
work="$out/$name"
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

bash "$scripts/assemble.sh" "$zorp" "$des" "$program" "$work/$name.hex" "$work/$name.halt"
halt=$(cat "$work/$name.halt")
program_settings "$program"
read -r -a isa_args <<<"${PROCESSOR_ISA_ARGS:-}"
"$isa" "$work/$name.hex" "${isa_args[@]}" >"$work/model.state"
# The lines every run must reproduce.
grep -Ev '^(r31|epc|msr) ' "$work/model.state" >"$work/model.kept"

fail=0
runs=0
for latency in "${tb_latencies[@]}"; do
  for testbench in "$@"; do
    sim=${testbench%%=*}
    dir=$(cd "${testbench#*=}" && pwd)
    plain="$work/latency$latency.$sim"
    bash "$scripts/simulate.sh" "$sim" "$dir" "$work/$name.hex" "$halt" "$latency" 0 \
      "$plain.trace" >"$plain.state"
    if ! diff -u "$work/model.state" "$plain.state"; then
      echo "$name, latency $latency, $sim: the run without a request differs from the model" >&2
      fail=1
      continue
    fi
    # The trace has a header line and a line per cycle.
    cycles=$(($(wc -l <"$plain.trace") - 1))
    # A map a run, listed by names that the simulation, run in their folder, reads whatever
    # the folder's path; "positions" holds each run's number, pulse width and first cycle.
    # The simulation's output is split into a state file a map, and summed up a line a run:
    # the map's number, "same" when the kept lines equal the model's (else "differs"), and
    # r31.
    maps="$plain.maps"
    rm -rf "$maps"
    mkdir "$maps"
    (
      cd "$maps"
      : >positions
      : >summary
      awk -v cycles=$cycles -v widths="${widths[*]}" 'BEGIN {
        n = split(widths, width, " ")
        for (i = 1; i <= n; ++i)
          for (s = 2; s <= cycles - 4; ++s) {
            map = ++runs ".map"
            for (c = 0; c < s + width[i]; ++c) print (c >= s) ? 1 : 0 >map
            close(map)
            print map
            print runs, width[i], s >"positions"
          }
      }' >list
      [ -s list ] || exit 0
      bash "$scripts/simulate.sh" "$sim" "$dir" "$work/$name.hex" "$halt" "$latency" @@list |
        awk -v model="$work/model.kept" '
          BEGIN { while ((getline line <model) > 0) expected = expected line "\n" }
          function summary() { if (run) print run, kept == expected ? "same" : "differs", count }
          /^map / {
            summary()
            run = $2; state = run ".state"; kept = ""; count = "none"
            next
          }
          { print >state }
          /^r31 / { count = $2 }
          !/^(r31|epc|msr) / { kept = kept $0 "\n" }
          END { summary() }' >summary
    )
    verdicts=()
    counts=()
    while read -r run verdict count; do
      verdicts[run]=$verdict
      counts[run]=$count
    done <"$maps/summary"
    while read -r run width start; do
      runs=$((runs + 1))
      where="$name, latency $latency, $sim, a $width-cycle pulse from cycle $start"
      case ${verdicts[run]:-} in
        same) ;;
        differs)
          echo "$where: the end state differs" >&2
          grep -Ev '^(r31|epc|msr) ' "$maps/$run.state" | diff -u "$work/model.kept" - |
            head -20 >&2 || true
          fail=1
          continue
          ;;
        *)
          echo "$where: the simulation printed no end state" >&2
          fail=1
          continue
          ;;
      esac
      count=${counts[run]}
      if [ $taken = 1 ] && [ "$count" != 00000001 ]; then
        echo "$where: the request was taken $((16#$count)) times, not once" >&2
        fail=1
      elif [ $taken = 0 ] && [ "$count" != 00000000 ] && [ "$count" != 00000001 ]; then
        echo "$where: the request was taken $((16#$count)) times" >&2
        fail=1
      fi
    done <"$maps/positions"
  done
done
echo "$name: $runs runs with a request pulse"
exit $fail
