#!/usr/bin/env bash
# Times ordo-qln and ordo-asm on a synthetic architecture file of 1,000 instructions and reports
# their peak memory (through /usr/bin/time where it is installed); then ordo-qln on the same file
# after comment lines of 1 and 4 MiB, whose times should grow no faster than their lengths.
#   bench/run_converter_bench.sh BUILD_DIR [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
n=${2:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/bench/make_arch_file.sh" "$n" > "$work/bench.tr"

# measure LABEL PROGRAM FILE: one timed run in the work folder.
measure() {
  if [ -x /usr/bin/time ]; then
    (cd "$work" && /usr/bin/time -f "$1: %e s, peak %M KiB" "$2" -i "$3" > /dev/null)
  else
    start=$(date +%s.%N)
    (cd "$work" && "$2" -i "$3" > /dev/null)
    end=$(date +%s.%N)
    awk -v l="$1" -v s="$start" -v e="$end" 'BEGIN { printf "%s: %.3f s\n", l, e - s }'
  fi
}

for tool in ordo-qln ordo-asm; do
  program="$build/converter/$tool"
  [ -x "$program" ] || continue
  measure "$tool, $n instructions" "$program" bench.tr
done

program="$build/converter/ordo-qln"
if [ -x "$program" ]; then
  for mib in 1 4; do
    { printf '// '; head -c $((mib * 1048576)) /dev/zero | tr '\0' 'c'; echo
      cat "$work/bench.tr"; } > "$work/comment$mib.tr"
    measure "ordo-qln, $n instructions after a $mib MiB comment line" "$program" "comment$mib.tr"
  done
fi
