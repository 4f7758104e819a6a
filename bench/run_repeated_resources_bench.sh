#!/usr/bin/env bash
# Wall time and peak memory of the generator (Verilog) on the bundled processor with 100 and
# 200 more resources of the ALU's model, all with its parameters: the model database's answers
# for them are the same, and a run asks for them once.
#   bench/run_repeated_resources_bench.sh [BUILD_DIR] [COUNT...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
counts=("${@:-100 200}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'

printf '%-10s %10s %14s\n' resources "time (s)" "peak memory"
for count in ${counts[@]}; do
  awk -v n="$count" '/^resource DMEM / && !done {
      for (i = 1; i <= n; i++)
        printf "resource ALU_COPY%d { model \"alu32\";\n  for_simulation { design_level \"rt\";\n" \
               "    parameter \"bit_width=32\"; };\n  for_synthesis { design_level \"synthesis\";\n" \
               "    parameter \"bit_width=32\"; }; };\n", i
      done = 1
    }
    { print }' "$root/examples/processor/processor.desc" >"$work/alus$count.desc"
  run="$work/run$count"
  mkdir -p "$run/out"
  (cd "$run" && /usr/bin/time -f '%e %M' -o "$run/time" \
      "$build/generator/programs/pilgo-verilog" -d out "$root/examples/processor/arch.param" \
      "$work/alus$count.desc" >/dev/null 2>"$run/err") || { cat "$run/err"; exit 1; }
  read -r seconds kib <"$run/time"
  printf '%-10s %10s %11d KiB\n' "$count" "$seconds" "$kib"
done
