#!/usr/bin/env bash
# Checks the include graph of the repository:
#   - common/ includes nothing of the project but itself; vornapi/ only common/;
#   - the tool chains (client, generator, designtools, converter, assembler, compilergen) include
#     common/, vornapi/ and their own folder, never each other's;
#   - a programs/ folder is included only by the files beside it (its mains);
#   - inside generator/, every include points to the same or a lower layer, and one language's
#     writer (generator/writers/verilog, vhdl, systemc) never includes another's;
#   - no chain of includes comes back to where it started.
# Both "..." and <...> includes are read. Every library exports the repository root, so a name is
# resolved as the compiler does: a "..." include beside the including file first, then from the
# root; a <...> include from the root. A project path found in neither (a file the build
# generates) still counts by its name.
#   scripts/check_includes.sh [ROOT]   (default: this repository)
# Prints each offending include and exits 1; exits 0 when the graph is clean.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

chains="client generator designtools converter assembler compilergen"
# Lowest first. A generator file belongs to the longest prefix that matches its path.
layers="core hdl controller datapath writers/common writers driver programs"

edges=$(mktemp)
loops=$(mktemp)
files=$(mktemp)
trap 'rm -f "$edges" "$loops" "$files"' EXIT

folders=()
for folder in common vornapi $chains tests fuzz bench; do
  [ -d "$folder" ] && folders+=("$folder")
done

# The check's own sample trees (tests/includes) hold wrong includes on purpose.
find "${folders[@]}" -path tests/includes -prune -o -type f -print | sort >"$files"

# One "file included" pair a line for every include of a project file, and a "file file"
# line for every source file so that tsort sees each one.
project_folders=$(printf '%s|' common vornapi $chains tests fuzz bench)
grep -E '\.(h|hpp|c|cpp|l|y)$' "$files" |
  xargs -r awk -v folders="^(${project_folders%|})/" -v known="$files" '
    BEGIN { while ((getline line <known) > 0) exists[line] = 1 }
    # The path without "." and ".." parts; "" when it climbs above the root.
    function normal(path,    n, part, kept, i, k, out) {
      n = split(path, part, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == "..") { if (k == 0) return ""; k--; continue }
        kept[++k] = part[i]
      }
      out = kept[1]
      for (i = 2; i <= k; i++) out = out "/" kept[i]
      return out
    }
    FNR == 1 {
      print FILENAME, FILENAME
      here = FILENAME; if (!sub(/\/[^\/]*$/, "", here)) here = "."
    }
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/ {
      if (!match($0, /<[^>]*>|"[^"]*"/)) next
      quoted = substr($0, RSTART, 1) == "\""
      path = substr($0, RSTART + 1, RLENGTH - 2)
      beside = quoted ? normal(here "/" path) : ""
      from_root = normal(path)
      if (beside in exists) target = beside
      else if (from_root in exists) target = from_root
      else if (quoted && path ~ /^\.\.?\//) target = beside
      else target = from_root
      if (target ~ folders) print FILENAME, target
    }' >"$edges"

status=0
awk -v chains="$chains" -v layers="$layers" '
  BEGIN {
    n = split(layers, name, " ")
    split(chains, list, " "); for (i in list) chain[list[i]] = 1
  }
  function top(path) { sub(/\/.*/, "", path); return path }
  function dir(path) { sub(/\/[^\/]*$/, "", path); return path }
  function layer(path,    i, best, len, l) {
    sub(/^generator\//, "", path)
    best = 0; len = 0
    for (i = 1; i <= n; i++) {
      l = name[i]
      if (substr(path, 1, length(l) + 1) == l "/" && length(l) > len) { best = i; len = length(l) }
    }
    return best
  }
  # The language of a writer folder under generator/writers/; "" for its shared folder and the rest.
  function writer(path) {
    if (!sub(/^generator\/writers\//, "", path) || !sub(/\/.*/, "", path) || path == "common") return ""
    return path
  }
  function complain(text) { print text; bad = 1 }
  $1 == $2 {
    if (top($1) == "generator" && layer($1) == 0)
      complain($1 ": not in any generator layer (" layers ")")
    next
  }
  {
    from = top($1); to = top($2)
    if (from == "common" && to != "common")
      complain($1 ": includes " $2 "; common/ includes nothing of the project")
    else if (from == "vornapi" && to != "common" && to != "vornapi")
      complain($1 ": includes " $2 "; vornapi/ includes only common/")
    else if (from in chain && to != from && to != "common" && to != "vornapi")
      complain($1 ": includes " $2 " from the tool chain " to "/")
    if ($2 ~ /(^|\/)programs\// && dir($1) != dir($2))
      complain($1 ": includes " $2 ", which only the mains beside it may include")
    if (from == "generator" && to == "generator") {
      f = layer($1); t = layer($2)
      if (t == 0) complain($1 ": includes " $2 ", which is in no generator layer")
      else if (t > f) complain($1 ": includes " $2 " from the higher layer " name[t])
      w = writer($2)
      if (w != "" && writer($1) != "" && writer($1) != w)
        complain($1 ": includes " $2 " from the " w " writer; one language'"'"'s writer never includes another'"'"'s")
    }
  }
  END { exit bad }' "$edges" || status=1

# tsort names the files of any cycle on standard error.
if ! tsort "$edges" >/dev/null 2>"$loops"; then
  echo "include loop:"
  sed -n '/input contains a loop/d; s/^tsort: /  /p' "$loops"
  status=1
fi

if ((status == 0)); then
  echo "includes run one way; generator layers: $layers"
fi
exit $status
