#!/usr/bin/env bash
# Runs a program image on a testbench that compile.sh built and prints the end state (the
# instruction-set model's lines: registers, written memory words, epc, msr, and "timeout").
#   simulate.sh SIM SIM_DIR IMAGE.hex HALT_HEX [LATENCY [IRQ [TRACE]]]
# IRQ 1 holds the interrupt request active; @FILE drives it cycle by cycle from FILE
# (+irqmap, the Verilog testbench only); @@LIST runs once for every such file that LIST
# names, a path a line, each run's end state after a line "map N" and a line "request C"
# (+irqmaps); TRACE receives the per-cycle port trace.
# PROCESSOR_DEFINES holding -DNO_IRQ: a processor without interrupts (compile.sh).
set -euo pipefail
sim=$1
dir=$2
image=$3
halt=$4
latency=${5:-0}
irq=${6:-0}
trace=${7:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/processor.sh"
processor_defaults
log=$(mktemp)
trap 'rm -f "$log"' EXIT

plusargs=(+image="$image" +halt="$halt" +latency="$latency")
# iverilog's time limit, a minute and, with a list of maps, a second more for each: a
# combinational loop in the design stops simulated time, so +maxcycles never ends the run.
seconds=60
case $irq in
  1) plusargs+=(+irq=1) ;;
  @*)
    case $sim in
      iverilog | verilator) ;;
      *)
        echo "simulate.sh: a request map needs the Verilog testbench" >&2
        exit 2
        ;;
    esac
    case $irq in
      @@*)
        plusargs+=(+irqmaps="${irq#@@}")
        seconds=$((60 + $(wc -l <"${irq#@@}")))
        ;;
      *) plusargs+=(+irqmap="${irq#@}") ;;
    esac
    ;;
esac
[ -n "$trace" ] && plusargs+=(+trace="$trace")
status=0
case $sim in
  iverilog) timeout "$seconds" vvp -n "$dir/sim" "${plusargs[@]}" >"$log" 2>&1 || status=$? ;;
  verilator) "$dir/sim" "${plusargs[@]}" >"$log" 2>&1 || status=$? ;;
  systemc) SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 "$dir/sim" "${plusargs[@]}" >"$log" 2>&1 ||
    status=$? ;;
  ghdl)
    generics=(-gimage="$image" -ghalt=$((16#$halt)) -glatency="$latency" -girq="$irq")
    [[ " ${PROCESSOR_DEFINES:-} " == *" -DNO_IRQ "* ]] && generics+=(-ginterrupts=0)
    [ -n "$trace" ] && generics+=(-gtrace="$trace")
    ghdl -r --std=08 --workdir="$dir" risc5_tb_select "${generics[@]}" \
      --ieee-asserts=disable-at-0 >"$log" 2>&1 || status=$?
    ;;
  *)
    echo "simulate.sh: unknown simulator \`$sim'" >&2
    exit 2
    ;;
esac
if [ $status -ne 0 ]; then
  cat "$log" >&2
  echo "simulate.sh: $sim failed (exit status $status)" >&2
  exit 1
fi
grep -E '^(r[0-9]+|mem|epc|msr|timeout|map|request)( |$)' "$log" || true
