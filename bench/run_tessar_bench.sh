#!/usr/bin/env bash
# tessar on synthetic designs of 200 and 800 instructions: wall time and peak memory.
# Usage: bench/run_tessar_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$root/examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32'
cd "$work"
for n in 200 800; do
    perl "$root/bench/make_design.pl" "$n" >"bench$n.mod"
    /usr/bin/time -f "%e %M" -o time.txt "$build/designtools/tessar" "bench$n.mod" >/dev/null
    read -r seconds kib <time.txt
    printf 'tessar, %4d instructions: %6.2f s, peak %6d KiB, description %d bytes\n' \
        "$n" "$seconds" "$kib" "$(wc -c <"bench$n.kdf")"
done
