#!/bin/sh
# Compiles a testbench with the written modules and runs it on the behaviour table.
# usage: run_sim.sh IVERILOG VVP WORK_DIR TABLE TESTBENCH MODULE_FILE...
set -e
iverilog=$1
vvp=$2
work=$3
table=$4
tb=$5
shift 5
image="$work/$(basename "$tb" .v).vvp"
"$iverilog" -g2005 -o "$image" "$tb" "$@"
"$vvp" -n "$image" "+table=$table"
