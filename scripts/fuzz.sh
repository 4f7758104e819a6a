#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each on its seeds for the
# given number of seconds (default 60), with its dictionary where it has one, as many targets
# at a time as ORVANE_JOBS says (default: the number of processors). New inputs go to
# build-fuzz/corpus/<target>, crashing inputs to build-fuzz/crashes/. Exits non-zero when a
# target fails. ORVANE_FUZZ_SEED fixes libFuzzer's random seed (0, the default, picks a new
# one each run). ORVANE_FUZZ_BUILD names a build folder already configured with
# -DORVANE_FUZZ=ON (the test command's) to use instead of build-fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${ORVANE_FUZZ_BUILD:-$root/build-fuzz}
jobs=${ORVANE_JOBS:-$(nproc)}

if [ -z "${ORVANE_FUZZ_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target orvane_fuzzers

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/crashes"
# A file for each target that failed or has not ended well yet.
verdicts=$(mktemp -d)
trap 'rm -rf "$verdicts"' EXIT

# Runs one target, the fuzzer FUZZER named NAME; its mark in $verdicts goes when it passes.
run_target() {
  local fuzzer=$1 name=$2 dict
  local corpus="$build/corpus/$name"
  : >"$verdicts/$name"
  mkdir -p "$corpus"
  # A dictionary named after the target beside its source is passed to it.
  dict=$(find "$root/fuzz" -name "$name.dict" -print -quit)
  if (cd "$build" && "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -seed="${ORVANE_FUZZ_SEED:-0}" ${dict:+-dict="$dict"} \
      -print_final_stats=0 -artifact_prefix="$build/crashes/$name-" \
      "$corpus" "$build/fuzz-seeds/$name" >"$build/crashes/$name.log" 2>&1); then
    rm "$verdicts/$name"
  fi
}

names=()
running=0
for fuzzer in "$build"/fuzzers/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzz: $name for ${seconds}s"
  names+=("$name")
  run_target "$fuzzer" "$name" &
  running=$((running + 1))
done
wait
count=${#names[@]}
failed=()
for name in "${names[@]}"; do
  if [ -e "$verdicts/$name" ]; then
    failed+=("$name")
    tail -n 40 "$build/crashes/$name.log"
  fi
done

echo "fuzz: $count targets run, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (logs and inputs in $build/crashes)"
  exit 1
fi
