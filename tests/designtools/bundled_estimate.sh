#!/usr/bin/env bash
# The estimator on the bundled risc5 design and formula file: its table equals the one
# computed from the model files' estimation data, and it leaves its two logs.
set -u
estimator=$1 examples=$2 here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
cd "$work" || exit 1
cp "$examples/processor/formula.dat" .
"$estimator" -c "$examples/processor/risc5.mod" -o table.txt >out.txt
status=$?
[ $status -eq 0 ] || { cat out.txt; echo "FAIL: estimator status $status"; exit 1; }
perl "$here/expected_estimate.pl" "$examples/processor/risc5.mod" "$VORNROOT" >expected.txt
head -9 table.txt >actual.txt
diff expected.txt actual.txt || { echo "FAIL: table differs"; exit 1; }
grep -q '^Comment  	Success$' table.txt || { echo "FAIL: no success line"; exit 1; }
# The logs in the current folder: per resource its name, its area, delay and power answers and a
# line of 34 hyphens; the trace of the ten formulas that are expressions (the nine keys and
# overhead). No working copy of the design.
resources=$(grep -c 'class {' "$examples/processor/risc5.mod")
blocks=$(perl -0ne 'print scalar(() = /^[A-Za-z]\w*:\n(?:\([-0-9.]+,[-0-9.]+,[-0-9.]+\)\n){3}-{34}\n/mg)' vorn.log)
[ "$blocks" = "$resources" ] && [ "$(wc -l <vorn.log)" = $((resources * 5)) ] ||
    { cat vorn.log; echo "FAIL: vorn.log holds $blocks of $resources resource blocks"; exit 1; }
[ "$(grep -c '^=> ' formula.log)" = 10 ] && grep -qx 'area.max' formula.log ||
    { cat formula.log; echo "FAIL: formula.log"; exit 1; }
[ ! -e tmp.txt ] || { echo "FAIL: a working copy was left"; exit 1; }
echo PASS
