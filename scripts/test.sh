#!/usr/bin/env bash
# Sets up, builds under AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test
# and every fuzz target.
# One clang build in build-test serves both: its code carries the fuzzers' coverage
# instrumentation as well, which the tests and programs link without libFuzzer. It uses
# CMake's default generator, so that the build files a user gets without -G stay working.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

build="$root/build-test"
jobs=$(nproc)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_SANITIZE=ON -DORVANE_FUZZ=ON -DORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)
# Every fuzz target on its seeds for a few seconds, with a fixed seed so that a run repeats.
ORVANE_FUZZ_SEED=1 ORVANE_FUZZ_BUILD="$build" bash "$root/scripts/fuzz.sh" 5
