#!/usr/bin/env bash
# Assembles one program of a bundled processor with zorp into a $readmemh image and, optionally, writes the
# address of its label `halt' (the final self-jump) to a file.
#   assemble.sh ZORP RISC5.DES PROGRAM.s IMAGE.hex [HALT_FILE]
set -euo pipefail
zorp=$1
des=$2
program=$3
image=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
listing="${image%.hex}.lst"
"$zorp" -des "$des" -src "$program" -a "$listing" >/dev/null
bash "$root/assembler/tools/zorp-readmemh.sh" "$listing" >"$image"
if [ $# -ge 5 ]; then
  # The listing's row "line<TAB>LC<TAB>code<TAB>source" of the statement labelled halt.
  halt=$(awk -F '\t' '$4 ~ /^halt:/ { print $2; exit }' "$listing")
  if [ -z "$halt" ]; then
    echo "$program: no label halt (the final self-jump)" >&2
    exit 1
  fi
  echo "$halt" >"$5"
fi
