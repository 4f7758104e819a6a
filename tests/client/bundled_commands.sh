#!/usr/bin/env bash
# Runs every vorn_client command on the bundled model database (whose models hold no
# synthesis script, so `script` ends with the failure trailer) and checks each result file's
# status trailer and one line of its answer.  $1: vorn_client, $2: the database root.
set -u
client=$1
export VORNROOT=$2 VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
p=bit_width=32
failed=0
# command | expected trailer | a pattern that a whole line of the answer matches
while IFS='|' read -r cmd trailer line; do
  "$client" "$cmd" "$work/result" >/dev/null
  got=$(tail -n 2 "$work/result" | head -n 1)
  if [ "$got" != "$trailer" ] || ! grep -qxE -- "$line" "$work/result"; then
    echo "FAIL: $cmd (trailer $got)"; cat "$work/result"; failed=1
  fi
done <<EOT
search()|1000|  alu32
parameter(alu32,rt)|1000| 16
function(alu32,rt,$p)|1000|function nop \{
fc(alu32,rt,$p)|1000|function nop \{
portinfo(alu32,rt,$p)|1000|y out bit_vector 31 0 data
shape(area,alu32,rt,$p:priority=area)|1000|\(([0-9]+\.[0-9]+,){2}[0-9]+\.[0-9]+\)
timing(delay,alu32,rt,$p:priority=area)|1000|\(([0-9]+\.[0-9]+,){2}[0-9]+\.[0-9]+\)
power(power,alu32,rt,$p:priority=area)|1000|\(([0-9]+\.[0-9]+,){2}[0-9]+\.[0-9]+\)
instance(alu32,rt,VORN_LANG_VERILOG,$p:instance=alu_u0)|1000|module alu_u0 .*
script(alu32,rt,VORN_LANG_VERILOG,$p)|5000|5000
EOT
[ $failed -eq 0 ] && echo "PASS"
exit $failed
