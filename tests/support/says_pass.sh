#!/bin/sh
# Runs a test command and passes when it both exits with status 0 and prints PASS (COUNT times
# with -n COUNT), so that neither a failing status after the text nor a missing text passes.
#   says_pass.sh [-n COUNT] COMMAND [ARGUMENT...]
count=1
if [ "$1" = -n ]; then
    count=$2
    shift 2
fi
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
cat "$log"
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
found=$(grep -c PASS "$log")
[ "$found" -ge "$count" ] || { echo "FAIL: PASS printed $found times, $count expected"; exit 1; }
