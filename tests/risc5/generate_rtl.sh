#!/usr/bin/env bash
# Generates the bundled processor as Verilog and compiles it with the testbench.
#   generate_rtl.sh PILGO_VERILOG WORKDIR
# Leaves WORKDIR/rtl (the modules) and WORKDIR/sim (the compiled testbench).
set -euo pipefail
pilgo=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
bash "$here/generate.sh" "$pilgo" "$work/rtl" iverilog "$work"
