#!/usr/bin/env bash
# Generates a bundled processor as Verilog and compiles it with the testbench.
#   generate_rtl.sh PROCESSOR PILGO_VERILOG WORKDIR
# Leaves WORKDIR/rtl (the modules) and WORKDIR/sim (the compiled testbench).
set -euo pipefail
processor=$1
pilgo=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/processor.sh"
processor_settings "$processor"
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'
rm -rf "$work"
mkdir -p "$work/rtl"
(cd "$work" && "$pilgo" -d rtl "$root/$proc_dir/arch.param" \
    "$root/$proc_dir/processor.desc" >/dev/null)
iverilog -g2005 "${proc_defines[@]}" -o "$work/sim" "$here/risc5_tb.v" "$work"/rtl/*.v
