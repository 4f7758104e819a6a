#!/usr/bin/env bash
# Instructions executed (callgrind, repeatable where wall time is not) by pilgo-systemc on
# synthetic descriptions of 256 to 3,781 instructions (bench_generator: the bundled processor
# with copies of ADD, 3,781 being every free encoding): the whole run, the writer of
# comparisons (SystemCElementVisitor::writeComparison, the decoder's OR of one comparison per
# instruction) and the opcode check (checkOpcodes), each inclusive and with its growth against
# the size before; linear work about doubles when the size does. BASE_BUILD names an earlier
# build to measure beside.
#   [BASE_BUILD=DIR] bench/run_generator_growth.sh BUILD_DIR [COUNT...]
#
# Figures (Release build, inclusive Ir), before the comparisons' operands were written into
# buffers of their own and the opcode check grouped instructions by their fixed bits, and after:
#   instructions   run                  writeComparison        checkOpcodes
#   256              273 M ->   268 M       9.3 M ->   9.5 M       6.1 M ->  1.0 M
#   512              553 M ->   495 M      60.2 M ->  18.7 M      17.9 M ->  1.9 M
#   1,024          1,218 M ->   949 M     256.8 M ->  37.2 M      53.2 M ->  4.1 M
#   2,048          2,961 M -> 1,866 M   1,040.4 M ->  75.3 M     138.0 M ->  8.1 M
#   3,781          7,162 M -> 3,414 M   3,508.9 M -> 140.0 M     393.1 M -> 15.0 M
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
counts=("${@:-256 512 1024 2048 3781}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT="$root/examples/vorndb"
export VORN_SEARCH_PATH='$VORNROOT/risc32'
command -v valgrind >/dev/null || { echo "run_generator_growth.sh: valgrind is needed" >&2; exit 1; }

builds=("$build")
[ -n "${BASE_BUILD:-}" ] && builds=("$(cd "$BASE_BUILD" && pwd)" "${builds[@]}")

# inclusive ANNOTATION FUNCTION: the function's inclusive count, 0 when it did not run.
inclusive() {
  local count
  count=$(grep -m1 "[: ]$2(" "$1" | awk '{ gsub(",", "", $1); print $1 }')
  echo "${count:-0}"
}
growth() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "x%.2f", a / b; }'; }
millions() { awk -v a="$1" 'BEGIN { printf "%.1f M", a / 1e6 }'; }

for bin in "${builds[@]}"; do
  echo "$bin/generator/programs/pilgo-systemc"
  printf '%-13s %15s %6s %15s %6s %15s %6s\n' instructions run '' writeComparison '' \
    checkOpcodes ''
  previous=(0 0 0)
  for count in ${counts[@]}; do
    "$build/bench/bench_generator" "$count" "$root/examples/processor/processor.desc" \
      "$work/p$count.desc"
    run="$work/run$count"
    mkdir -p "$run/out"
    (cd "$run" && valgrind --tool=callgrind --callgrind-out-file=callgrind.out \
        "$bin/generator/programs/pilgo-systemc" -d out "$root/examples/processor/arch.param" \
        "$work/p$count.desc" >/dev/null 2>"$run/err") || { cat "$run/err"; exit 1; }
    callgrind_annotate --inclusive=yes --threshold=100 "$run/callgrind.out" >"$run/annotation" 2>/dev/null
    total=$(grep 'PROGRAM TOTALS' "$run/annotation" | awk '{ gsub(",", "", $1); print $1 }')
    figures=("$total" "$(inclusive "$run/annotation" SystemCElementVisitor::writeComparison)"
      "$(inclusive "$run/annotation" Plg::checkOpcodes)")
    line=$(printf '%-13s' "$count")
    for i in 0 1 2; do
      line+=$(printf ' %15s %6s' "$(millions "${figures[$i]}")" \
        "$(growth "${figures[$i]}" "${previous[$i]}")")
    done
    echo "$line"
    previous=("${figures[@]}")
    rm -rf "$run"
  done
done
