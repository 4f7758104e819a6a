#!/usr/bin/env bash
# Runs the tools on the bundled example: $1 is the build directory, $2 the output directory.
set -euo pipefail
build=$1
out=$2
echo "example: nothing to run yet" > "$out/README"
