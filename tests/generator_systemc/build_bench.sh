#!/bin/sh
# Compiles every written SystemC program file with warnings as errors, then links each bench
# against them and the SystemC library into WORK_DIR/<bench name>.
# usage: build_bench.sh CXX WORK_DIR BENCH_SOURCE...
set -e
cxx=$1
work=$2
shift 2
flags="-std=c++17 -Wall -Wextra -Werror -I$work"
for source in "$work"/*.cpp; do
  "$cxx" $flags -c -o "${source%.cpp}.o" "$source"
done
for bench in "$@"; do
  "$cxx" $flags -o "$work/$(basename "$bench" .cpp)" "$bench" "$work"/*.o -lsystemc
done
