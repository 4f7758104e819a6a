#!/usr/bin/env bash
# Generates the processor with one of the generator's builds into RTL_DIR (its files
# varinfo.xml and structure.arch land beside it) and, given SIM, compiles the matching
# testbench with it into SIM_DIR (compile.sh).
#   generate.sh PILGO RTL_DIR [SIM SIM_DIR [CXX]]
# PROCESSOR_DIR holds the processor's arch.param and processor.desc (default the bundled
# risc5); PROCESSOR names its top-level module (default risc5).
set -euo pipefail
pilgo=$1
rtl=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/processor.sh"
processor_defaults
desc=${PROCESSOR_DIR:-$root/examples/processor}
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'
rm -rf "$rtl"
mkdir -p "$rtl"
(cd "$(dirname "$rtl")" && "$pilgo" -d "$(basename "$rtl")" "$desc/arch.param" \
    "$desc/processor.desc" >/dev/null)
if [ $# -ge 4 ]; then
  bash "$here/compile.sh" "$3" "$rtl" "$4" "${@:5}"
fi
