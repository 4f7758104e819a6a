#!/usr/bin/env bash
# Writes the assembler description of a bundled processor's architecture file.
#   describe.sh PROCESSOR ORDO_ASM WORKDIR
# Leaves WORKDIR/PROCESSOR.des.
set -euo pipefail
processor=$1
ordo_asm=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/processor.sh"
processor_settings "$processor"
rm -rf "$work"
mkdir -p "$work"
cp "$root/$proc_dir/$processor.tr" "$work/"
(cd "$work" && "$ordo_asm" -i "$processor.tr" >/dev/null)
