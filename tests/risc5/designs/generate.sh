#!/usr/bin/env bash
# Prepares one design of the table (prepare.sh) in WORKDIR/design, generates it and compiles
# the testbench of each simulator: iverilog always, verilator, ghdl and SystemC when their
# generators are given.
#   generate.sh DESIGN WORKDIR PILGO_VERILOG [PILGO_VHDL PILGO_SYSTEMC CXX]
# PROCESSOR (the top-level module) and PROCESSOR_DEFINES are set by the caller;
# PROCESSOR_DIR is WORKDIR/design.
set -euo pipefail
design=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/.." && pwd)
bash "$here/prepare.sh" "$design" "$work/design"
export PROCESSOR_DIR="$work/design"
bash "$scripts/generate.sh" "$3" "$work/rtl" iverilog "$work/iverilog"
if [ $# -ge 6 ]; then
  bash "$scripts/compile.sh" verilator "$work/rtl" "$work/verilator"
  bash "$scripts/generate.sh" "$4" "$work/vhdl" ghdl "$work/ghdl"
  bash "$scripts/generate.sh" "$5" "$work/systemc" systemc "$work/systemc-sim" "$6"
fi
