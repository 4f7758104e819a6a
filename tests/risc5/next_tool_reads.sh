#!/usr/bin/env bash
# What ordo-qln and tessar accept, the next tool reads: the bundled risc5.tr through ordo-qln and
# quillon, the bundled risc5.mod through tessar and pilgo-vhdl. Files the next tool would refuse
# are refused by the converter itself, with its status and its message, and no output is written.
#   next_tool_reads.sh ORDO_QLN QUILLON TESSAR PILGO_VHDL EXAMPLES
set -euo pipefail
qln=$1 quillon=$2 tessar=$3 pilgo=$4 examples=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32'
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

cp "$examples/processor/risc5.tr" "$examples/processor/risc5.mod" .
"$qln" -i risc5.tr >/dev/null || fail "ordo-qln exited with $?"
"$quillon" risc5.xml >stream.m4 2>err.txt || { cat err.txt; fail "quillon refused risc5.xml"; }
"$tessar" risc5.mod >/dev/null || fail "tessar exited with $?"
mkdir vhdl
"$pilgo" -d vhdl arch.file risc5.kdf >pilgo.out 2>&1 || { cat pilgo.out; fail "pilgo-vhdl refused"; }

# refused STATUS OUTPUT MESSAGE FILE EDIT COMMAND...: COMMAND refuses the edited bundled file with
# STATUS and MESSAGE as a line of standard error, and OUTPUT is not written.
refused() {
  local status=$1 output=$2 message=$3 file=$4 edit=$5
  shift 5
  rm -rf case && mkdir case
  sed "$edit" "$file" >"case/$(basename "$file")"
  cmp -s "$file" "case/$(basename "$file")" && fail "the edit $edit changed nothing"
  local got=0
  (cd case && "$@" "$(basename "$file")") >case.out 2>case.err || got=$?
  [ "$got" -eq "$status" ] || { cat case.err; fail "$edit: status $got, not $status"; }
  grep -qxF -- "$message" case.err || { cat case.err; fail "$edit: no line '$message'"; }
  [ ! -e "case/$output" ] || fail "$edit: $output was written"
}
qln_refuses() { refused 255 risc5.xml "$1" risc5.tr "$2" "$qln" -i; }
tessar_refuses() { refused 1 risc5.kdf "$1" risc5.mod "$2" "$tessar"; }

qln_refuses 'invalid byte \x01 in a string' 's/"risc5"/"ri\x01sc5"/'
qln_refuses 'invalid byte \xe9 in a string' 's/"risc5"/"ri\xe9sc5"/'
qln_refuses 'Illegal void value: maybe' '0,/void { "false" }/s//void { "maybe" }/'
tessar_refuses "error: Port name 'signal' is VHDL a reserved word." 's/im_req {/signal {/'
tessar_refuses "error: Port name 'im_rdata\$' is no name of the description language." \
  's/im_rdata {/im_rdata$ {/'
tessar_refuses 'error: The opcodes cannot distinguish instruction ADD from SUB.' \
  '/SUB {/s/"100010"/"100000"/'
tessar_refuses 'error: Opcode "1000000" of instruction ADD is no binary number of the width of its field [5:0].' \
  '/ADD {/s/"100000"/"1000000"/'
tessar_refuses 'error: The design has 5 pipeline stages but lists 0.' 's/^\(\s*\)stage {/\1stag {/'
echo PASS
