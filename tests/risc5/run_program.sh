#!/usr/bin/env bash
# Runs one test program of a bundled processor on the instruction-set model and on the
# generated processor in iverilog and compares the end states (run_three.sh with one
# simulator).
#   run_program.sh PROCESSOR RISC5_ISA ZORP PROCESSOR.des WORKDIR PROGRAM.s
# WORKDIR holds the compiled testbench `sim' (generate_rtl.sh). The program's "; tb:" lines
# set the interrupt request and the memory latencies to run (processor.sh). The runs, with
# their port traces, are left in WORKDIR/runs/NAME/.
set -euo pipefail
processor=$1
isa=$2
zorp=$3
des=$4
work=$5
program=$6
here=$(cd "$(dirname "$0")" && pwd)
PROCESSOR=$processor exec bash "$here/run_three.sh" "$isa" "$zorp" "$des" "$program" \
  "$work/runs" iverilog="$work"
