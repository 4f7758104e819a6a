#!/usr/bin/env bash
# risc5_tb.v with 16-bit instruction and data ports (parameters IWIDTH, DWIDTH, NREGS) around
# narrow16.v, in iverilog and, when given, verilator: the printed registers and the written
# word's byte address must follow the widths.
#   widths.sh WORKDIR [verilator]
set -euo pipefail
work=$1
here=$(cd "$(dirname "$0")" && pwd)
tb="$here/../risc5_tb.v"
rm -rf "$work"
mkdir -p "$work"
printf '1111\n2222\n3333\n4444\n' >"$work/image.hex"
expected='r1 4444
r2 0000
r3 0000
r4 0000
r5 0000
r6 0000
r7 0000
mem 00000012 beef'
defines=(-DPROCESSOR=narrow16 -DNO_IRQ -DRISC5_GPR=dut.regs)
iverilog -g2005 "${defines[@]}" -P risc5_tb.IWIDTH=16 -P risc5_tb.DWIDTH=16 -P risc5_tb.NREGS=8 \
  -o "$work/sim" "$tb" "$here/narrow16.v"
runs=("vvp -n $work/sim")
if [ "${2:-}" = verilator ]; then
  verilator --binary --timing -Wno-fatal -j 1 "${defines[@]}" -GIWIDTH=16 -GDWIDTH=16 -GNREGS=8 \
    --top-module risc5_tb -Mdir "$work/obj" -o ../vsim "$tb" "$here/narrow16.v" \
    >"$work/verilator.log" 2>&1 || { cat "$work/verilator.log" >&2; exit 1; }
  runs+=("$work/vsim")
fi
status=0
for run in "${runs[@]}"; do
  actual=$($run +image="$work/image.hex" +halt=0006 | grep -E '^(r[0-9]+|mem|timeout)( |$)')
  if [ "$actual" != "$expected" ]; then
    echo "$run printed:" >&2
    echo "$actual" >&2
    status=1
  fi
done
exit $status
