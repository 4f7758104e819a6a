#!/usr/bin/env bash
# The bundled risc5 design, with 8-bit bytes in a behaviour text's comments, through tessar and
# the Verilog generator: the two files tessar writes are accepted, the generated processor
# compiles in iverilog, passes yosys's hierarchy check and runs every test program to the
# instruction-set model's end state.
#   bundled_design.sh TESSAR PILGO_VERILOG EXAMPLES RISC5_ISA ZORP RISC5.DES
set -u
tessar=$1 pilgo=$2 examples=$3 isa=$4 zorp=$5 des=$6
risc5_tests=$(cd "$(dirname "$0")/../risc5" && pwd)
left_temporaries=$(cd "$(dirname "$0")/../support" && pwd)/left_temporaries.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32'
cp "$examples/processor/risc5.mod" "$work/"
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
# Comments in a behaviour text may hold any byte, as the generator reads them.
sed -i '0,/null = PC.increment();/s//null = PC.increment(); \/\/ caf\xc3\xa9 \/* na\xc3\xafve *\//' risc5.mod
grep -q 'caf' risc5.mod || fail "no comment added"

"$tessar" risc5.mod || fail "tessar exited with $?"
[ -s arch.file ] && [ -s risc5.kdf ] || fail "tessar wrote no pair"
grep -q '^mod "risc5"$' risc5.kdf || fail "processor name"
mkdir rtl
"$pilgo" -d rtl arch.file risc5.kdf >pilgo.out 2>&1 || { cat pilgo.out; fail "generator refused the pair"; }
iverilog -g2005 -o risc5.vvp -s risc5 rtl/*.v 2>iverilog.err || { cat iverilog.err; fail "iverilog"; }
yosys -q -p 'hierarchy -check -top risc5' rtl/*.v >yosys.out 2>&1 || { cat yosys.out; fail "yosys"; }
iverilog -g2005 -o sim "$risc5_tests/risc5_tb.v" rtl/*.v 2>iverilog.err ||
    { cat iverilog.err; fail "iverilog with the testbench"; }
for program in "$examples"/processor/programs/*.s; do
  bash "$risc5_tests/run_program.sh" risc5 "$isa" "$zorp" "$des" "$work" "$program" ||
      fail "$(basename "$program"): the converted processor's end state differs"
done

# A second run over a changed design that the generator would refuse leaves the pair alone.
cp arch.file arch.before; cp risc5.kdf kdf.before
sed -i 's/class { pc32 }/class { nosuchmodel }/' risc5.mod
"$tessar" risc5.mod 2>err.txt && fail "a design with an unknown model was accepted"
cmp -s arch.file arch.before && cmp -s risc5.kdf kdf.before || fail "the older pair changed"

# On a full disk the description cannot be written whole: the older pair stays, with no
# temporary beside it.
cp "$examples/processor/risc5.mod" risc5.mod
(trap '' XFSZ; ulimit -f 1; exec "$tessar" risc5.mod) 2>err.txt && fail "a run on a full disk succeeded"
[ "$(cat err.txt)" = "can't write: risc5.kdf: File too large" ] || { cat err.txt; fail "full-disk message"; }
cmp -s arch.file arch.before && cmp -s risc5.kdf kdf.before || fail "a full disk changed the older pair"
left=$(sh "$left_temporaries" .)
[ -z "$left" ] || fail "temporaries left: $left"
echo PASS
