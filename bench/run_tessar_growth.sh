#!/usr/bin/env bash
# tessar's model-database script runs (perl processes) on synthetic designs of 6, 56 and 106
# resources: the six of the bundled processor's frame and 0, 50 or 100 more of the ALU's model
# and parameters. The database's answers are kept by model, level and parameters within a run,
# so the count follows the distinct models, not the resources. Reports figures; not timed.
# Usage: bench/run_tessar_growth.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$root/examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32'

# The library starts perl through PATH: a stand-in counts each start and runs the real one.
REAL_PERL=$(command -v perl)
export REAL_PERL
mkdir "$work/bin"
cat >"$work/bin/perl" <<'EOF'
#!/bin/sh
echo >>"$PERL_RUNS"
exec "$REAL_PERL" "$@"
EOF
chmod 700 "$work/bin/perl"

cd "$work"
printf '%-10s %12s\n' resources "script runs"
for extra in 0 50 100; do
    "$REAL_PERL" "$root/bench/make_design.pl" 8 "$extra" >"design$extra.mod"
    : >runs
    PERL_RUNS=$work/runs PATH="$work/bin:$PATH" \
        "$build/designtools/tessar" "design$extra.mod" >/dev/null 2>tessar.err ||
        { cat tessar.err; exit 1; }
    printf '%-10d %12d\n' $((6 + extra)) "$(wc -l <runs)"
done
