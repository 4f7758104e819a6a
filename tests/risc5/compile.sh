#!/usr/bin/env bash
# Compiles a simulator's testbench with the generated processor in RTL_DIR into SIM_DIR.
#   compile.sh iverilog|verilator RTL_DIR SIM_DIR    (Verilog: risc5_tb.v)
#   compile.sh ghdl RTL_DIR SIM_DIR                  (VHDL: risc5_tb.vhd)
#   compile.sh systemc RTL_DIR SIM_DIR [CXX [KERNEL_DIR]]   (SystemC: risc5_tb.cpp)
#   compile.sh systemc-kernel KERNEL_DIR [CXX]
# The SystemC headers, which every generated file includes, are parsed once into a
# precompiled header in KERNEL_DIR (systemc-kernel) that the processors' builds share. The
# generated models test the generator's output, not the project's code: they are built
# without sanitizers and without optimisation, which makes their builds short.
# PROCESSOR names the top-level module (default risc5); PROCESSOR_GPR, PROCESSOR_EPC and
# PROCESSOR_MSR the instances of its register file and of its saved-address and status
# registers (default UV_GPR, UV_EPC, UV_MSR). simulate.sh runs the result.
set -euo pipefail
sim=$1
# The flags of every SystemC compile: a precompiled header serves only the flags it was made
# with.
systemc_flags=(-std=c++17 -O0)
if [ "$sim" = systemc-kernel ]; then
  mkdir -p "$2"
  kernel=$(cd "$2" && pwd)
  echo '#include <systemc>' >"$kernel/systemc_kernel.h"
  "${3:-g++}" "${systemc_flags[@]}" -x c++-header -o "$kernel/systemc_kernel.h.gch" \
    "$kernel/systemc_kernel.h"
  exit 0
fi
rtl=$(cd "$2" && pwd)
out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/processor.sh"
processor_defaults
processor=${PROCESSOR:-risc5}
gpr=${PROCESSOR_GPR:-UV_GPR}
epc=${PROCESSOR_EPC:-UV_EPC}
msr=${PROCESSOR_MSR:-UV_MSR}
# PROCESSOR_DEFINES: further testbench macros (-DNO_IRQ for a processor without interrupts).
read -r -a extra_defines <<<"${PROCESSOR_DEFINES:-}"
verilog_defines=(-DPROCESSOR="$processor" -DRISC5_GPR="dut.$gpr.regs" -DRISC5_EPC="dut.$epc.dout"
  -DRISC5_MSR="dut.$msr.dout" "${extra_defines[@]}")
mkdir -p "$out"
out=$(cd "$out" && pwd)
case $sim in
  iverilog)
    iverilog -g2005 "${verilog_defines[@]}" -o "$out/sim" "$here/risc5_tb.v" "$rtl"/*.v
    ;;
  verilator)
    # Lint is checked elsewhere; here only the build counts (UNOPTFLAT and the like are
    # performance notes on the generated controller).
    # Unoptimised C++: the programs are short, the build is what takes the time.
    if ! verilator --binary --timing -Wno-fatal -j 1 \
        -MAKEFLAGS OPT_FAST=-O0 -MAKEFLAGS OPT_GLOBAL=-O0 "${verilog_defines[@]}" \
        --top-module risc5_tb -Mdir "$out/obj" -o ../sim "$here/risc5_tb.v" "$rtl"/*.v \
        >"$out/build.log" 2>&1; then
      cat "$out/build.log" >&2
      exit 1
    fi
    ;;
  ghdl)
    # ghdl -r checks the analysed files again: the testbench is copied so that an edit of
    # the source does not stop the runs of a testbench compiled before it.
    bash "$here/vhdl_select.sh" "$rtl/$processor.vhd" "$out/select.vhd"
    cp "$here/risc5_tb.vhd" "$out/risc5_tb.vhd"
    rm -f "$out"/*.cf
    for file in "$rtl"/*.vhd "$out/risc5_tb.vhd" "$out/select.vhd"; do
      ghdl -a --std=08 --workdir="$out" "$file"
    done
    ghdl -e --std=08 --workdir="$out" risc5_tb_select
    ;;
  systemc)
    cxx=${4:-g++}
    kernel=()
    [ -n "${5:-}" ] && kernel=(-include "$(cd "$5" && pwd)/systemc_kernel.h")
    mkdir -p "$out/obj"
    for source in "$rtl"/*.cpp; do
      "$cxx" "${systemc_flags[@]}" "${kernel[@]}" -I"$rtl" -c \
        -o "$out/obj/$(basename "${source%.cpp}").o" "$source"
    done
    "$cxx" "${systemc_flags[@]}" "${kernel[@]}" -Wall -Wextra "${extra_defines[@]}" \
      -DPROCESSOR="$processor" \
      -DPROCESSOR_GPR="$gpr" \
      -DPROCESSOR_EPC="$epc" -DPROCESSOR_MSR="$msr" -I"$rtl" -o "$out/sim" \
      "$here/risc5_tb.cpp" "$out"/obj/*.o -lsystemc
    ;;
  *)
    echo "compile.sh: unknown simulator \`$sim'" >&2
    exit 2
    ;;
esac
