#!/usr/bin/env bash
# Generates the bundled processor as Verilog and compiles it with the testbench.
#   generate_rtl.sh PILGO_VERILOG WORKDIR
# Leaves WORKDIR/rtl (the modules) and WORKDIR/sim (the compiled testbench).
set -euo pipefail
pilgo=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'
rm -rf "$work"
mkdir -p "$work/rtl"
(cd "$work" && "$pilgo" -d rtl "$root/examples/processor/arch.param" \
    "$root/examples/processor/processor.desc" >/dev/null)
iverilog -g2005 -o "$work/sim" "$here/risc5_tb.v" "$work"/rtl/*.v
