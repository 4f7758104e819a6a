#!/usr/bin/env bash
# The estimator on the bundled risc5 design and formula file: its table equals the one
# computed from the model files' estimation data.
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
[ ! -e vorn.log ] && [ ! -e formula.log ] && [ ! -e tmp.txt ] || { echo "FAIL: work files left"; exit 1; }
echo PASS
