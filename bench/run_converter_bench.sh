#!/usr/bin/env bash
# Times ordo-qln on a synthetic architecture file of 1,000 instructions and reports its peak
# memory (through /usr/bin/time where it is installed).
#   bench/run_converter_bench.sh BUILD_DIR [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
n=${2:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/bench/make_arch_file.sh" "$n" > "$work/bench.tr"
for tool in ordo-qln ordo-asm; do
  program="$build/converter/$tool"
  [ -x "$program" ] || continue
  if [ -x /usr/bin/time ]; then
    (cd "$work" && /usr/bin/time -f "$tool, $n instructions: %e s, peak %M KiB" \
        "$program" -i bench.tr > /dev/null)
  else
    start=$(date +%s.%N)
    (cd "$work" && "$program" -i bench.tr > /dev/null)
    end=$(date +%s.%N)
    awk -v t="$tool" -v n="$n" -v s="$start" -v e="$end" \
        'BEGIN { printf "%s, %d instructions: %.3f s\n", t, n, e - s }'
  fi
done
