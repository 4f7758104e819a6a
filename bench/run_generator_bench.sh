#!/usr/bin/env bash
# Wall time and peak memory of the generator in its three languages, on the bundled processor
# and on synthetic descriptions of 50, 200 and 800 instructions.
#   bench/run_generator_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'
param="$root/examples/processor/arch.param"

cp "$root/examples/processor/processor.desc" "$work/risc5.desc"
for n in 50 200 800; do
  "$build/bench/bench_generator" "$n" "$root/examples/processor/processor.desc" "$work/p$n.desc"
done

printf '%-12s %-8s %10s %14s\n' description language "time (s)" "peak memory"
for desc in risc5 p50 p200 p800; do
  for language in verilog vhdl systemc; do
    run="$work/run-$desc-$language"
    mkdir -p "$run/out"
    (cd "$run" && /usr/bin/time -f '%e %M' -o "$run/time" \
        "$build/generator/programs/pilgo-$language" -d out "$param" "$work/$desc.desc" \
        >/dev/null 2>"$run/err") || { cat "$run/err"; exit 1; }
    read -r seconds kib <"$run/time"
    printf '%-12s %-8s %10s %11d KiB\n' "$desc" "$language" "$seconds" "$kib"
  done
done
