#!/usr/bin/env bash
# Runs the include check on a sample tree: passes only when the check fails with status 1 and
# its report matches the expected text (a CMake-style pattern, where "." matches a line end too).
#   expect_failure.sh CHECK TREE PATTERN
set -uo pipefail
report=$(bash "$1" "$2")
status=$?
printf '%s\n' "$report"
if ((status != 1)); then
  echo "expected exit status 1, got $status"
  exit 1
fi
if ! printf '%s' "$report" | grep -Ezq -- "$3"; then
  echo "expected the report to match: $3"
  exit 1
fi
