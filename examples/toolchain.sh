#!/usr/bin/env bash
# The design-file tools and the software tool chain on the bundled processor risc5:
# $1 is the build directory, $2 the output directory. The caller sets VORNROOT and
# VORN_SEARCH_PATH to the bundled model database.
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
export VORN_EST_DEFAULT_LIBRARY=vorn_generic

# Design file -> the generator's two input files, and an area/delay/power estimate.
mkdir -p "$out/design"
cp "$here/processor/risc5.mod" "$here/processor/formula.dat" "$out/design/"
(cd "$out/design" && "$build/designtools/tessar" risc5.mod)
echo "== tessar risc5.mod -> $out/design/arch.file, $out/design/risc5.kdf"
(cd "$out/design" && "$build/designtools/estimator" -c risc5.mod -o estimate.txt)
echo "== estimator -c risc5.mod -> $out/design/estimate.txt, with its logs vorn.log and formula.log"
cat "$out/design/estimate.txt"

# Architecture file -> XML description and assembler description.
mkdir -p "$out/toolchain"
cp "$here/processor/risc5.tr" "$here/processor/risc5-isa.cpp" "$out/toolchain/"
cp "$here/../compilergen/processor.xsd" "$out/toolchain/"
(cd "$out/toolchain" && "$build/converter/ordo-qln" -i risc5.tr >/dev/null &&
    "$build/converter/ordo-asm" -i risc5.tr >/dev/null)
echo "== ordo-qln, ordo-asm risc5.tr -> $out/toolchain/risc5.xml, $out/toolchain/risc5.des"

# A test program assembled with the description ordo-asm wrote, and its memory image.
cp "$here/processor/programs/sum.s" "$out/toolchain/"
(cd "$out/toolchain" && "$build/assembler/zorp" -des risc5.des -src sum.s -a sum.lst >/dev/null &&
    bash "$here/../assembler/tools/zorp-readmemh.sh" sum.lst >sum.hex)
echo "== zorp -des risc5.des -src sum.s -> $out/toolchain/sum.lst, sum.hex"
sed -n '3,12p' "$out/toolchain/sum.lst"

# The compiler generator's five outputs.
quillon="$build/compilergen/quillon"
(cd "$out/toolchain" &&
    "$quillon" risc5.xml >gcc-backend.m4 &&
    "$quillon" --binutils risc5.xml >binutils.m4 &&
    "$quillon" --behavior-template risc5.xml >behavior-template.c &&
    "$quillon" --html risc5.xml >risc5.html &&
    "$quillon" --archc risc5.xml "$here/processor/risc5_archc.tmpl")
echo "== quillon risc5.xml -> gcc-backend.m4, binutils.m4, behavior-template.c, risc5.html, risc5.ac, risc5_isa.ac in $out/toolchain"
