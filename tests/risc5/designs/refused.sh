#!/usr/bin/env bash
# A design of the table that the generator must refuse (prepare.sh DESIGN): one
# "pilgo: error: " line, status 255, no output files.
#   refused.sh PILGO WORKDIR DESIGN
# held_latch: a clocked resource computes a multi-cycle function's input in its stage;
# mul_beside_store: two multi-cycle functions in one stage of one instruction;
# mul_address, mul_store_data: one multi-cycle function's result feeds another's input there;
# late4_slots3: a jump in the third stage has room for two delay slots only;
# kite5_id_jump: a jump in the second stage has room for one delay slot only;
# quad4_ir_gap: the instruction register is written two stages before the decode stage.
set -euo pipefail
pilgo=$1
work=$2
design=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
# A fresh folder: the run writes into it and nowhere else (its structure summary and variable
# map go into the current folder, its modules into rtl).
rm -rf "$work"
mkdir -p "$work/rtl"
bash "$here/prepare.sh" "$design" "$work/design"
case $design in
  held_latch)
    export VORNROOT="$work/design/vorndb"
    expected="pilgo: error: the control port \`LATCH.we' of the clocked resource \`LATCH' is held at its 'nop' value until stage \`EX' advances, but \`LATCH.read' gives \`addr' to the multi-cycle function \`DMEM.write' in \`SW', which starts in the stage's first cycle."
    ;;
  mul_beside_store)
    export VORNROOT="$root/examples/vorndb"
    expected="pilgo: error: the multi-cycle functions \`MUL.mul' and \`DMEM.write' are called in \`SW' in stage \`EX', but a stage waits for one multi-cycle function only."
    ;;
  mul_address | mul_store_data)
    export VORNROOT="$root/examples/vorndb"
    if [ "$design" = mul_address ]; then
      feed="\`addr' to the multi-cycle function \`DMEM.read' in \`LW'"
    else
      feed="\`p' to the multi-cycle function \`DMEM.write' in \`SW'"
    fi
    expected="pilgo: error: the multi-cycle function \`MUL.mul' gives $feed in stage \`EX', but both start in the stage's first cycle, before the first has finished."
    ;;
  late4_slots3)
    export VORNROOT="$root/examples/vorndb"
    expected="pilgo: error: the instruction \`J' writes the program counter in stage \`EX', which leaves room for 2 delay slots, not num_delayed_slots (3)."
    ;;
  kite5_id_jump)
    export VORNROOT="$root/examples/vorndb"
    expected="pilgo: error: the instruction \`J' writes the program counter in stage \`ID', which leaves room for 1 delay slot, not num_delayed_slots (2)."
    ;;
  quad4_ir_gap)
    export VORNROOT="$root/examples/vorndb"
    expected="pilgo: error: the instruction register \`IR' is written in stage \`IF' (by \`ADD'), 2 stages before the decode stage \`ID', which then reads a younger instruction from it: write it in stage \`GAP', the stage right before the decode stage."
    ;;
  *)
    echo "refused.sh: no refusal known for \`$design'" >&2
    exit 2
    ;;
esac
export VORN_SEARCH_PATH='$VORNROOT/risc32'
status=0
(cd "$work" && "$pilgo" -d rtl design/arch.param design/processor.desc >out.txt 2>err.txt) ||
  status=$?
fail=0
if [ $status -ne 255 ]; then
  echo "exit status $status, expected 255" >&2
  fail=1
fi
if [ "$(cat "$work/err.txt")" != "$expected" ]; then
  echo "standard error:" >&2
  cat "$work/err.txt" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  fail=1
fi
if [ -n "$(ls -A "$work/rtl")" ] ||
    [ "$(cd "$work" && ls -A | tr '\n' ' ')" != "design err.txt out.txt rtl " ]; then
  echo "the refused run wrote its output:" $(cd "$work" && ls -A . rtl) >&2
  fail=1
fi
exit $fail
