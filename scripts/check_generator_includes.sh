#!/usr/bin/env bash
# Checks the include graph of generator/: every include of another generator folder points
# to a lower layer, and no chain of includes between files comes back to where it started.
#   scripts/check_generator_includes.sh [ROOT]   (ROOT holds generator/; default: this repo)
# Prints each offending include and exits 1; exits 0 when the graph runs one way.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# Lowest first. A file belongs to the longest prefix that matches its path.
layers=(core hdl controller datapath writers/common writers programs)

layer_of() {
  local path=${1#generator/} best=-1 len=0 i
  for i in "${!layers[@]}"; do
    local l=${layers[$i]}
    if [[ $path == "$l"/* && ${#l} -gt $len ]]; then
      best=$i
      len=${#l}
    fi
  done
  echo "$best"
}

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r file; do
  from=$(layer_of "$file")
  if ((from < 0)); then
    echo "$file: not in any layer (${layers[*]})"
    status=1
    continue
  fi
  while IFS= read -r target; do
    [[ -n $target ]] || continue
    echo "$file $target" >>"$edges"
    to=$(layer_of "$target")
    if ((to < 0)); then
      echo "$file: includes $target, which is in no layer"
      status=1
    elif ((to > from)); then
      echo "$file: includes $target from the higher layer ${layers[$to]}"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(generator\/[^"]*\)".*/\1/p' "$file")
done < <(find generator -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.l' -o -name '*.y' \) | sort)

# tsort names the files of any cycle on standard error.
if ! tsort "$edges" >/dev/null 2>"$edges.err"; then
  echo "include loop:"
  sed -n '/input contains a loop/d; s/^tsort: /  /p' "$edges.err"
  status=1
fi
rm -f "$edges.err"

if ((status == 0)); then
  echo "generator includes run one way: ${layers[*]}"
fi
exit $status
