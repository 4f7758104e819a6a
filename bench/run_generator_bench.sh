#!/usr/bin/env bash
# Times pilgo-verilog on synthetic descriptions of 50, 200 and 800 instructions.
#   bench/run_generator_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'
for n in 50 200 800; do
  "$build/bench/bench_generator" "$n" "$root/examples/processor/processor.desc" "$work/p$n.desc"
  mkdir -p "$work/run$n/out"
  start=$(date +%s.%N)
  (cd "$work/run$n" && "$build/generator/programs/pilgo-verilog" -d out \
      "$root/examples/processor/arch.param" "$work/p$n.desc" 2>"$work/run$n/err") ||
    { cat "$work/run$n/err"; exit 1; }
  end=$(date +%s.%N)
  awk -v n="$n" -v s="$start" -v e="$end" 'BEGIN { printf "%4d instructions: %.3f s\n", n, e - s }'
done
