#!/usr/bin/env bash
# Generates a bundled processor as Verilog and compiles it with the testbench.
#   generate_rtl.sh PROCESSOR PILGO_VERILOG WORKDIR
# Leaves WORKDIR/rtl (the modules) and WORKDIR/sim (the compiled testbench).
set -euo pipefail
processor=$1
pilgo=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
PROCESSOR=$processor bash "$here/generate.sh" "$pilgo" "$work/rtl" iverilog "$work"
