#!/usr/bin/env bash
# Writes the assembler description of the bundled processor's architecture file.
#   describe.sh ORDO_ASM WORKDIR
# Leaves WORKDIR/risc5.des.
set -euo pipefail
ordo_asm=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
cp "$root/examples/processor/risc5.tr" "$work/"
(cd "$work" && "$ordo_asm" -i risc5.tr >/dev/null)
