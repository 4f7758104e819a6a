#!/usr/bin/env bash
# /dev/zero as each text input of each tool: the run ends at once with the tool's message for an
# input it cannot read and its status, within a bound of memory and processor time it would
# pass long before the end if it read the endless input whole.
#   endless_inputs.sh ZORP ORDO_QLN ORDO_ASM PILGO_VERILOG TESSAR ESTIMATOR PROJECT SANITIZED
# SANITIZED is ON when the programs carry AddressSanitizer, whose shadow memory no address-space
# limit admits: its own bound on the resident memory stands in for one.
set -u
zorp=$1 qln=$2 asm=$3 pilgo=$4 tessar=$5 estimator=$6 project=$7 sanitized=$8
examples=$project/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
cd "$work" || exit 1
cp "$examples/processor/risc5.des" "$examples/processor/programs/sum.s" \
   "$examples/processor/risc5.mod" "$examples/processor/formula.dat" .
# Inputs whose outputs are named after them, and the estimator's fixed formula file.
ln -s /dev/zero zero.tr
ln -s /dev/zero zero.mod
mkdir formula-zero && ln -s /dev/zero formula-zero/formula.dat
failed=0

# bounded COMMAND...: COMMAND under 400 MB of memory and 20 s of processor time.
bounded() {
  if [ "$sanitized" = ON ]; then
    (ulimit -t 20 && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=400 exec "$@")
  else
    (ulimit -t 20 && ulimit -v 400000 && exec "$@")
  fi
}

# row STATUS MESSAGE COMMAND...: the status and a line of the run's output.
row() {
  local want=$1 message=$2 got
  shift 2
  bounded "$@" >out.txt 2>&1
  got=$?
  [ $got -eq "$want" ] && grep -qxF "$message" out.txt && return 0
  echo "FAIL: $*: status $got"
  head -n 3 out.txt
  failed=1
  return 1
}

row 2 "read error on /dev/zero" "$zorp" -des /dev/zero -src sum.s
row 2 "read error on /dev/zero" "$zorp" -des risc5.des -src /dev/zero
row 255 "filename: zero.tr" "$qln" -i zero.tr
row 255 "filename: zero.tr" "$asm" -i zero.tr
row 10 'cannot open arch_param_file "/dev/zero".' \
    "$pilgo" -d . /dev/zero "$examples/processor/processor.desc"
row 24 'cannot open proc_desc_file "/dev/zero".' \
    "$pilgo" -d . "$examples/processor/arch.param" /dev/zero
row 1 "can't open: zero.mod" "$tessar" zero.mod
row 1 "Cant't open zero.mod" "$estimator" -c zero.mod
(cd formula-zero && row 1 "ERROR : Cannot open formula.dat" "$estimator" -c ../risc5.mod) || failed=1

[ $failed -eq 0 ] && echo PASS
exit $failed
