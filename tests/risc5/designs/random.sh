#!/usr/bin/env bash
# Writes COUNT random programs of one seed (random_programs.py) and runs each on the
# instruction-set model and the given simulators (run_three.sh); fails when a program's end
# states differ or the model does not end it.
#   random.sh SEED COUNT RISC5_ISA ZORP DESIGN.des WORKDIR SIM=SIM_DIR...
set -euo pipefail
seed=$1
count=$2
isa=$3
zorp=$4
des=$5
work=$6
shift 6
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/programs"
python3 "$here/random_programs.py" "$seed" "$count" "$work/programs"
status=0
for program in "$work"/programs/*.s; do
  bash "$here/../run_three.sh" "$isa" "$zorp" "$des" "$program" "$work/runs" "$@" || status=1
  name=$(basename "$program" .s)
  if grep -q timeout "$work/runs/$name/model.state"; then
    echo "$name: the model does not end the program" >&2
    status=1
  fi
done
exit $status
