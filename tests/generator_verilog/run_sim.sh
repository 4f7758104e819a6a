#!/bin/sh
# Compiles a testbench with the written modules and runs it.
# usage: run_sim.sh IVERILOG VVP WORK_DIR TESTBENCH MODULE_FILE...
set -e
iverilog=$1
vvp=$2
work=$3
tb=$4
shift 4
image="$work/$(basename "$tb" .v).vvp"
"$iverilog" -g2005 -o "$image" "$tb" "$@"
"$vvp" -n "$image"
