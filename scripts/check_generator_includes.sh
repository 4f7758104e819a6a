#!/usr/bin/env bash
# Checks the include graph of generator/: every include of another generator folder points
# to a lower layer, and no chain of includes between files comes back to where it started.
#   scripts/check_generator_includes.sh [ROOT]   (ROOT holds generator/; default: this repo)
# Prints each offending include and exits 1; exits 0 when the graph runs one way.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# Lowest first. A file belongs to the longest prefix that matches its path.
layers="core hdl controller datapath writers/common writers programs"

edges=$(mktemp)
loops=$(mktemp)
trap 'rm -f "$edges" "$loops"' EXIT

# One "file included" pair a line, for every source file (a file without includes too).
find generator -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.l' -o -name '*.y' \) |
  sort | xargs awk '
    FNR == 1 { print FILENAME, FILENAME }
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*"generator\// {
      match($0, /"generator\/[^"]*"/)
      print FILENAME, substr($0, RSTART + 1, RLENGTH - 2)
    }' >"$edges"

status=0
awk -v layers="$layers" '
  BEGIN { n = split(layers, name, " ") }
  function layer(path,    i, best, len, l) {
    sub(/^generator\//, "", path)
    best = 0; len = 0
    for (i = 1; i <= n; i++) {
      l = name[i]
      if (substr(path, 1, length(l) + 1) == l "/" && length(l) > len) { best = i; len = length(l) }
    }
    return best
  }
  {
    from = layer($1); to = layer($2)
    if (from == 0) { if (!seen[$1]++) print $1 ": not in any layer (" layers ")"; bad = 1; next }
    if (to == 0) { print $1 ": includes " $2 ", which is in no layer"; bad = 1 }
    else if (to > from) { print $1 ": includes " $2 " from the higher layer " name[to]; bad = 1 }
  }
  END { exit bad }' "$edges" || status=1

# tsort names the files of any cycle on standard error.
if ! tsort "$edges" >/dev/null 2>"$loops"; then
  echo "include loop:"
  sed -n '/input contains a loop/d; s/^tsort: /  /p' "$loops"
  status=1
fi

if ((status == 0)); then
  echo "generator includes run one way: $layers"
fi
exit $status
