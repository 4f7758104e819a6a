#!/usr/bin/env bash
# estimator on synthetic designs of 200 and 800 resources (ALUs of the bundled database):
# wall time and peak memory.
# Usage: bench/run_estimator_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$root/examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
cd "$work"
cp "$root/examples/processor/formula.dat" .
for n in 200 800; do
    perl -e '
        my $n = shift;
        print "bench { Pipeline_architecture { Number_of_stages { 5 }, Multi_cycle_interlock { Yes },",
              " Data_hazard_interlock { No }, Delayed_branch { Yes } },\n Resource {\n";
        print join(",\n", map { "  A$_ { class { alu32 }, classpath { \"/risc32/alu/\" }, parameter { l {"
            . " for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } }" } 1 .. $n);
        print "\n } }\n";' "$n" >"bench$n.mod"
    /usr/bin/time -f "%e %M" -o time.txt "$build/designtools/estimator" -c "bench$n.mod" -o table.txt >/dev/null
    read -r seconds kib <time.txt
    printf 'estimator, %4d resources: %6.2f s, peak %6d KiB\n' "$n" "$seconds" "$kib"
done
