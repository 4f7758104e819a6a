#!/usr/bin/env bash
# The bundled processor through quillon's other four modes: the binutils fragments expand in
# m4, their field encoders and decoders round-trip every field and give the MIPS words of the
# risc5 instructions, the behaviours (bundled and skeleton) compile, the ArchC files are
# written from the bundled template, and the HTML reference is well-formed XHTML.
set -u
ordo=$1 quillon=$2 examples=$3 fixtures=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
cp "$examples/processor/risc5.tr" "$examples/processor/risc5-isa.cpp" .
"$ordo" -i risc5.tr >/dev/null || fail "ordo-qln"

"$quillon" --binutils risc5.xml >bin.m4 2>err.txt || { cat err.txt; fail "quillon --binutils"; }
[ ! -s err.txt ] || { cat err.txt; fail "binutils messages"; }
# ADD r3, r1, r2; ADDI r5, r4, -2; LW r2, 8(r29); SW r2, 8(r29); MTSR r7 (words of the MIPS I subset)
bash "$here/check_binutils.sh" bin.m4 "$fixtures" risc5 \
    ADD rd=3 rs=1 rt=2 =0x00221820 ADDI rt=5 rs=4 imm=0xfffe =0x2085fffe \
    LW rt=2 base=29 offset=8 =0x8fa20008 SW rt=2 base=29 offset=8 =0xafa20008 \
    MTSR rs=7 =0x00e00011 >check.txt || { cat check.txt; fail "binutils fragments"; }
grep -q 'behavior_INIT (ADD);' bin.m4 || fail "no init line behind a behaviour header"
# The bare skeletons, merged in place of the bundled behaviours, compile as well.
"$quillon" --behavior-template risc5.xml >risc5-isa.cpp || fail "behaviour template"
"$quillon" --binutils risc5.xml >skeleton.m4 || fail "binutils over the skeleton"
bash "$here/check_binutils.sh" skeleton.m4 "$fixtures" risc5 >check.txt ||
    { cat check.txt; fail "binutils over the skeleton"; }

"$quillon" --archc risc5.xml "$examples/processor/risc5_archc.tmpl" || fail "quillon --archc"
grep -qx '	ac_regbank REG_r:32;' risc5.ac || fail "architecture file"
grep -qxF '		add.set_asm("add $%GR , $%GR , $%GR ", type0_rd, type0_rs, type0_rt);' risc5_isa.ac || fail "set_asm"
grep -qxF '		nop_hint.set_decoder(op=0x3f);' risc5_isa.ac || fail "template section"
"$quillon" --archc risc5.xml missing.tmpl 2>err.txt && fail "a missing template was accepted"
grep -qx 'File is not opend !!' err.txt || fail "missing-template message"

"$quillon" --html risc5.xml >risc5.html || fail "quillon --html"
xmllint --noout risc5.html || fail "HTML is not well-formed"
grep -q '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN"' risc5.html || fail "doctype"
echo PASS
