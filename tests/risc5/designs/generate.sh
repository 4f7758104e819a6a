#!/usr/bin/env bash
# Builds one design of the table for one simulator in WORKDIR.
#   generate.sh DESIGN WORKDIR iverilog PILGO_VERILOG   prepares WORKDIR/design (prepare.sh),
#                                                       generates WORKDIR/rtl, compiles
#                                                       WORKDIR/iverilog
#   generate.sh DESIGN WORKDIR verilator                 compiles WORKDIR/verilator from rtl
#   generate.sh DESIGN WORKDIR ghdl PILGO_VHDL           generates and compiles WORKDIR/ghdl
#   generate.sh DESIGN WORKDIR systemc PILGO_SYSTEMC CXX [KERNEL_DIR]
#                                                       generates and compiles
#                                                       WORKDIR/systemc-sim, with the SystemC
#                                                       headers CXX precompiled in KERNEL_DIR
# The last three need the first. PROCESSOR (the top-level module) and PROCESSOR_DEFINES are
# set by the caller; PROCESSOR_DIR is WORKDIR/design.
set -euo pipefail
design=$1
work=$2
sim=$3
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/.." && pwd)
export PROCESSOR_DIR="$work/design"
case $sim in
  iverilog)
    bash "$here/prepare.sh" "$design" "$work/design"
    bash "$scripts/generate.sh" "$4" "$work/rtl" iverilog "$work/iverilog"
    ;;
  verilator) bash "$scripts/compile.sh" verilator "$work/rtl" "$work/verilator" ;;
  ghdl) bash "$scripts/generate.sh" "$4" "$work/vhdl" ghdl "$work/ghdl" ;;
  systemc)
    bash "$scripts/generate.sh" "$4" "$work/systemc" systemc "$work/systemc-sim" "${@:5}"
    ;;
  *)
    echo "generate.sh: unknown simulator \`$sim'" >&2
    exit 2
    ;;
esac
