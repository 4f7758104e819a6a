#!/bin/sh
# Analyses VHDL files in order into a fresh library and elaborates the top entity.
# usage: elaborate.sh GHDL WORK_DIR TOP FILE...
set -e
ghdl=$1
work=$2
top=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
for file in "$@"; do
  "$ghdl" -a --std=08 --workdir="$work" "$file"
done
"$ghdl" -e --std=08 --workdir="$work" "$top"
