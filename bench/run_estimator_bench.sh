#!/usr/bin/env bash
# estimator on synthetic designs of 200, 800 and 2,800 identical resources (ALUs of the bundled
# database), and on the bundled design with large formula files (a long sum, deep brackets,
# keys that each use the previous one twice, nesting past the limit): wall time and peak memory.
# Usage: bench/run_estimator_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$root/examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
cd "$work"
cp "$root/examples/processor/formula.dat" .
for n in 200 800 2800; do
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

# Formula files: area.max is the formula under test, the other eight keys are constants.
formulas() {
    printf 'area.typ:1\narea.min:1\ndelay.max:1\ndelay.typ:1\ndelay.min:1\n'
    printf 'spower.max:1\nspower.typ:1\nspower.min:1\n'
}
bench_formula() {
    local label=$1 status
    status=0
    /usr/bin/time -f "%e %M" -o time.txt "$build/designtools/estimator" \
        -c "$root/examples/processor/risc5.mod" -o table.txt >out.txt 2>&1 || status=$?
    read -r seconds kib < <(tail -n 1 time.txt)
    printf 'estimator, %-40s %6.2f s, peak %7d KiB, status %d\n' "$label:" "$seconds" "$kib" "$status"
}
for n in 200000 800000; do
    { formulas; perl -e 'print "area.max:(", join("+", ("Sum_area_max") x $ARGV[0]), ")\n"' "$n"; } >formula.dat
    bench_formula "sum of $n terms"
done
for n in 100000 400000; do
    { formulas; perl -e 'print "area.max:", "(" x $ARGV[0], "1", ")" x $ARGV[0], "\n"' "$n"; } >formula.dat
    bench_formula "$n nested brackets"
done
for n in 22 200; do
    { formulas; perl -e 'print "k0:(1+1)\n"; print "k$_:(k", $_ - 1, "+k", $_ - 1, ")\n" for 1 .. $ARGV[0];
                        print "area.max:(k$ARGV[0])\n"' "$n"; } >formula.dat
    bench_formula "$n keys, each twice the previous"
done
{ formulas; perl -e 'print "area.max:(", "abs(" x 60000, "1", ")" x 60001, "\n"'; } >formula.dat
bench_formula "abs nested 60000 deep (refused)"
{ formulas; perl -e 'print "k$_:(k", $_ + 1, ")\n" for 0 .. 15998; print "k15999:1\narea.max:(k0)\n"'; } >formula.dat
bench_formula "chain of 16000 keys (refused)"
