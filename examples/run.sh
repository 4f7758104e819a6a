#!/usr/bin/env bash
# Runs the tools on the bundled example: $1 is the build directory, $2 the output directory.
# The caller sets VORNROOT and VORN_SEARCH_PATH to the bundled model database.
set -euo pipefail
build=$1
out=$2
client="$build/client/vorn_client"
export VORN_EST_DEFAULT_LIBRARY=vorn_generic

query() { # name command: one database query into $out/name.txt
  "$client" "$2" "$out/$1.txt" >/dev/null
  echo "== vorn_client '$2' -> $out/$1.txt"
  cat "$out/$1.txt"
}

query search 'search()'
query alu_parameters 'parameter(alu32,rt)'
query alu_ports 'portinfo(alu32,rt,bit_width=32)'
query alu_instance 'instance(alu32,rt,VORN_LANG_VERILOG,bit_width=32:instance=alu_u0)'
query alu_delay 'timing(delay,alu32,rt,bit_width=16:priority=area)'

# The bundled processor as Verilog RTL.
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/rtl-verilog"
(cd "$out" && "$build/generator/programs/pilgo-verilog" -d rtl-verilog \
    "$here/processor/arch.param" "$here/processor/processor.desc")
echo "== pilgo-verilog -> $out/rtl-verilog ($(ls "$out/rtl-verilog" | wc -l) files), $out/varinfo.xml, $out/structure.arch"

# The same processor as SystemC (a header and a program file per module).
mkdir -p "$out/rtl-systemc"
(cd "$out" && "$build/generator/programs/pilgo-systemc" -d rtl-systemc \
    "$here/processor/arch.param" "$here/processor/processor.desc")
echo "== pilgo-systemc -> $out/rtl-systemc ($(ls "$out/rtl-systemc" | wc -l) files)"

# The same processor as VHDL.
mkdir -p "$out/rtl-vhdl"
(cd "$out" && "$build/generator/programs/pilgo-vhdl" -d rtl-vhdl \
    "$here/processor/arch.param" "$here/processor/processor.desc")
echo "== pilgo-vhdl -> $out/rtl-vhdl ($(ls "$out/rtl-vhdl" | wc -l) files)"

# The design-file tools and the software tool chain.
bash "$here/toolchain.sh" "$build" "$out"

# A test program on the generated processor in each simulator.
bash "$here/simulate.sh" "$build" "$out"
