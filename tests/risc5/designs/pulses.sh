#!/usr/bin/env bash
# Drives the interrupt request of a generated processor with one pulse at every cycle of a
# program's run (the Verilog testbench's request maps, all of one latency and simulator in
# one simulation that resets between them) and checks each run against the instruction-set
# model. For each instruction of the run without a request the model gives the end state of a
# run whose request stops that instruction, or says that the status register masks the request
# there (risc5_isa --pulses). A run must have driven its request from the cycle asked for, and
# its whole end state, with r31 (the program's routine counts the requests in it) and the saved
# address and status registers, must be the model's without a request (the pulse not taken) or
# one that the model gives for a request taken, at an instruction no earlier than the ones that
# the earlier pulses of the same length stopped: a later pulse never stops an earlier
# instruction. A pulse that ends before the reset does is not taken.
#   pulses.sh [--taken] RISC5_ISA ZORP DES PROGRAM.s OUT_DIR WIDTHS SIM=SIM_DIR...
# WIDTHS lists the pulse lengths in cycles ("1 3"); the pulses start at every cycle from the
# first, in reset, to the fourth before the run without a request ends, at every latency of the
# program's "; tb:" lines. --taken: the request is non-maskable (the model's --nmi), and every
# pulse must be taken. PROCESSOR, PROCESSOR_DIR, PROCESSOR_DEFINES and PROCESSOR_ISA_ARGS as
# for run_three.sh.
set -euo pipefail
taken=0
nmi=()
if [ "${1:-}" = --taken ]; then
  taken=1
  nmi=(--nmi)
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
prepare_program "$program" "$out" "$zorp" "$des"
read -r -a isa_args <<<"${PROCESSOR_ISA_ARGS:-}"
"$isa" "$work/$name.hex" "${isa_args[@]}" >"$work/model.state"
"$isa" "$work/$name.hex" "${isa_args[@]}" "${nmi[@]}" --pulses >"$work/model.pulses"

fail=0
runs=0
taken_runs=0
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
    # The trace has a header line and a line per cycle; its second column is the reset.
    cycles=$(($(wc -l <"$plain.trace") - 1))
    resets=$(awk 'NR > 1 { if ($2 != 1) exit; ++n } END { print n + 0 }' "$plain.trace")
    # A map a run, listed by names that the simulation, run in their folder, reads whatever
    # the folder's path; "positions" holds each run's number, pulse width and first cycle.
    # Each run's end state goes into a file of its own, and "verdicts" has a line a run: its
    # number, then "cycle C" when it drove its request from cycle C and not the one asked
    # for, "none" without an end state, "plain" for the end state without a request ("reset"
    # for a pulse in reset, "differs" when such a pulse changed it), "taken N" for the end
    # state of the model's request at instruction N, "differs" for another.
    maps="$plain.maps"
    rm -rf "$maps"
    mkdir "$maps"
    (
      cd "$maps"
      : >positions
      : >verdicts
      awk -v cycles=$cycles -v widths="${widths[*]}" 'BEGIN {
        n = split(widths, width, " ")
        for (i = 1; i <= n; ++i)
          for (s = 0; s <= cycles - 4; ++s) {
            map = ++runs ".map"
            for (c = 0; c < s + width[i]; ++c) print (c >= s) ? 1 : 0 >map
            close(map)
            print map
            print runs, width[i], s >"positions"
          }
      }' >list
      [ -s list ] || exit 0
      bash "$scripts/simulate.sh" "$sim" "$dir" "$work/$name.hex" "$halt" "$latency" @@list |
        awk -v plainFile="$work/model.state" -v pulsesFile="$work/model.pulses" \
          -v resets="$resets" '
          BEGIN {
            while ((getline line <plainFile) > 0) plain = plain line "\n"
            # The end states of the requests the model takes, in the order of their
            # instructions.
            while ((getline line <pulsesFile) > 0) {
              if (line ~ /^pulse /) {
                split(line, word, " ")
                k = word[3] == "masked" ? 0 : ++states
                if (k) step[k] = word[2]
              } else if (k)
                model[k] = model[k] line "\n"
            }
          }
          /^map / { run = $2; state = run ".state"; next }
          /^request / { request[run] = $2; next }
          state != "" { print >state; got[run] = got[run] $0 "\n" }
          END {
            while ((getline line <"positions") > 0) {
              split(line, word, " ")
              r = word[1]
              if (word[2] != width) {
                width = word[2]
                low = 1
              }
              if (!(r in request)) { print r, "none"; continue }
              if (request[r] != word[3]) { print r, "cycle", request[r]; continue }
              if (word[3] + word[2] <= resets) {
                print r, got[r] == plain ? "reset" : "differs"
                continue
              }
              if (got[r] == plain) { print r, "plain"; continue }
              for (k = low; k <= states && model[k] != got[r]; ++k)
                ;
              if (k > states) { print r, "differs"; continue }
              low = k
              print r, "taken", step[k]
            }
          }' >verdicts
    )
    verdicts=()
    details=()
    while read -r run verdict detail; do
      verdicts[run]=$verdict
      details[run]=${detail:-}
    done <"$maps/verdicts"
    while read -r run width start; do
      runs=$((runs + 1))
      where="$name, latency $latency, $sim, a $width-cycle pulse from cycle $start"
      case ${verdicts[run]:-} in
        taken) taken_runs=$((taken_runs + 1)) ;;
        reset) ;;
        plain)
          if [ $taken = 1 ]; then
            echo "$where: the request was not taken" >&2
            fail=1
          fi
          ;;
        cycle)
          if [ "${details[run]}" = none ]; then
            echo "$where: the testbench never drove the request" >&2
          else
            echo "$where: the testbench drove the request from cycle ${details[run]}" >&2
          fi
          fail=1
          ;;
        differs)
          echo "$where: the end state is none the model gives for the pulse (against the one" \
            "without a request)" >&2
          diff -u "$work/model.state" "$maps/$run.state" | head -40 >&2 || true
          fail=1
          ;;
        *)
          echo "$where: the simulation printed no end state" >&2
          fail=1
          ;;
      esac
    done <"$maps/positions"
  done
done
echo "$name: $runs runs with a request pulse, $taken_runs of them taken"
exit $fail
