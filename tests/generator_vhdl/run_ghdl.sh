#!/bin/sh
# Analyses the written VHDL files and a testbench, then runs the testbench on the behaviour
# table. VHDL-2008 (--std=08): the testbenches read the table with its textio additions.
# usage: run_ghdl.sh GHDL WORK_DIR TABLE TESTBENCH MODULE_FILE...
set -e
ghdl=$1
work=$2/ghdl-$(basename "$4" .vhd)
table=$3
tb=$4
shift 4
rm -rf "$work"
mkdir -p "$work"
for file in "$@" "$tb"; do
  "$ghdl" -a --std=08 --workdir="$work" "$file"
done
"$ghdl" --elab-run --std=08 --workdir="$work" "$(basename "$tb" .vhd)" "-gtable=$table"
