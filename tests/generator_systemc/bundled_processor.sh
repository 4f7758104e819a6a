#!/bin/sh
# pilgo-systemc on the bundled processor: every written file compiles with warnings as errors
# against the SystemC library, and the model elaborates and runs through reset.
# usage: bundled_processor.sh PILGO CXX WORK_DIR EXAMPLES_DIR ELABORATION_SOURCE
set -e
pilgo=$1
cxx=$2
work=$3
examples=$4
elaborate=$5
rm -rf "$work"
mkdir -p "$work/out"
cd "$work"
VORNROOT="$examples/vorndb"
VORN_SEARCH_PATH='$VORNROOT/risc32'
export VORNROOT VORN_SEARCH_PATH
"$pilgo" -d out "$examples/processor/arch.param" "$examples/processor/processor.desc"
for file in risc5.h risc5.cpp plg_controller.h plg_controller.cpp vorn_rf32_w32.h vorn_rf32_w32.cpp; do
  test -s "out/$file" || { echo "FAIL: out/$file was not written"; exit 1; }
done
flags="-std=c++17 -Wall -Wextra -Werror -Iout"
for source in out/*.cpp; do
  "$cxx" $flags -c -o "${source%.cpp}.o" "$source"
done
"$cxx" $flags -o elaborate "$elaborate" out/*.o -lsystemc
./elaborate
