#!/usr/bin/env bash
# Sets up, builds the release tools and runs them on the bundled example.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

build="$root/build"
# ORVANE_WERROR=ON in the environment makes compiler warnings errors (CI sets it).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF \
    -DORVANE_WERROR="${ORVANE_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"

out="$root/example-out"
rm -rf "$out" && mkdir -p "$out"
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH="$VORNROOT"
bash "$root/examples/run.sh" "$build" "$out"
