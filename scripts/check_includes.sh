#!/usr/bin/env bash
# Checks the include graph of the repository:
#   - common/ includes nothing of the project but itself; vornapi/ only common/;
#   - the tool chains (client, generator, designtools, converter, assembler, compilergen) include
#     common/, vornapi/ and their own folder, never each other's;
#   - a programs/ folder is included only by the files beside it (its mains);
#   - inside a tool chain with layers (below), every include points to the same or a lower
#     layer, and folders that share a layer never include each other (one language's writer
#     under generator/writers never includes another's);
#   - in common/, vornapi/ and the tool chains every include names its file: an
#     "#include MACRO" there is an offence, as the check cannot follow it; elsewhere (tests,
#     fuzz targets, benches) it is reported as a note;
#   - no chain of includes comes back to where it started.
# Both "..." and <...> includes are read, also when a backslash splits the line, in sources,
# headers, grammars and .inc files. Every library exports the repository root, so a name is
# resolved as the compiler does: a "..." include beside the including file first, then from the
# root; a <...> include from the root. A bare name that neither finds and that a grammar or
# scanner NAME.y or NAME.l makes (NAME.hpp, which the build puts on the include path of that
# folder's target) is that folder's NAME.hpp. Another project path found in neither (a file
# the build generates) still counts by its name.
#   scripts/check_includes.sh [ROOT]   (default: this repository)
# Prints each offending include and exits 1; exits 0 when the graph is clean.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

chains="client generator designtools converter assembler compilergen"
# Each chain's layers, lowest first, as folders under the chain; "." is the files directly in
# the chain's folder, and folders joined by "+" share a layer. A file belongs to the longest
# folder that holds it.
layers="generator=core hdl controller datapath writers/common writers driver programs
compilergen=model writers driver programs
designtools=designfile estimator+tessar programs
assembler=core desc+source . programs
converter=model archlang . programs"

edges=$(mktemp)
loops=$(mktemp)
files=$(mktemp)
unnamed=$(mktemp)
trap 'rm -f "$edges" "$loops" "$files" "$unnamed"' EXIT

folders=()
for folder in common vornapi $chains tests fuzz bench; do
  [ -d "$folder" ] && folders+=("$folder")
done

# The check's own sample trees (tests/includes) hold wrong includes on purpose.
find "${folders[@]}" -path tests/includes -prune -o -type f -print | sort >"$files"

# One "file included" pair a line for every include of a project file, and a "file file"
# line for every source file so that tsort sees each one.
project_folders=$(printf '%s|' common vornapi $chains tests fuzz bench)
grep -E '\.(h|hpp|c|cpp|l|y|inc)$' "$files" |
  xargs -r awk -v folders="^(${project_folders%|})/" -v known="$files" -v unnamed="$unnamed" '
    BEGIN {
      while ((getline line <known) > 0) {
        exists[line] = 1
        if (line ~ /\.[ly]$/) {
          made = line; sub(/\.[ly]$/, ".hpp", made)
          name = made; sub(/.*\//, "", name)
          generated[name] = made
        }
      }
    }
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
      pending = ""
    }
    # A line that ends in a backslash goes on in the next one, as the preprocessor reads it.
    {
      line = pending $0
      if (sub(/\\$/, "", line)) { pending = line; if (!first) first = FNR; next }
      pending = ""; at = first ? first : FNR; first = 0
    }
    line ~ /^[[:space:]]*#[[:space:]]*include/ {
      rest = line; sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", rest)
      if (rest !~ /^[<"]/) { print FILENAME ":" at ": #include " rest >unnamed; next }
      if (!match(rest, /^<[^>]*>|^"[^"]*"/)) next
      quoted = substr(rest, 1, 1) == "\""
      path = substr(rest, 2, RLENGTH - 2)
      beside = quoted ? normal(here "/" path) : ""
      from_root = normal(path)
      if (beside in exists) target = beside
      else if (from_root in exists) target = from_root
      else if (quoted && path ~ /^\.\.?\//) target = beside
      else if (path in generated) target = generated[path]
      else target = from_root
      if (target ~ folders) print FILENAME, target
    }' >"$edges"

status=0
# In the libraries and tool chains every include names its file; a test, fuzz target or bench
# may include a file the build generates by a macro, which is reported but not followed.
product="^($(printf '%s|' common vornapi $chains | sed 's/|$//'))/"
if grep -Eq "$product" "$unnamed"; then
  grep -E "$product" "$unnamed" | sed 's/$/; an include must name its file (a macro cannot be followed)/'
  status=1
fi
grep -Ev "$product" "$unnamed" | sed 's/^/note: /; s/$/ is not followed/' || true
awk -v chains="$chains" -v layers="$layers" '
  BEGIN {
    split(chains, list, " "); for (i in list) chain[list[i]] = 1
    # rank[chain, folder] = the layer, from 1 up; shown[chain] lists the layers.
    lines = split(layers, line, "\n")
    for (l = 1; l <= lines; l++) {
      c = line[l]; sub(/=.*/, "", c)
      order = line[l]; sub(/^[^=]*=/, "", order)
      shown[c] = order; layered[c] = 1
      n = split(order, layer, " ")
      for (i = 1; i <= n; i++) {
        m = split(layer[i], peer, "+")
        for (j = 1; j <= m; j++) rank[c, peer[j]] = i
      }
    }
  }
  function top(path) { sub(/\/.*/, "", path); return path }
  function dir(path) { sub(/\/[^\/]*$/, "", path); return path }
  # The folder of `path` among its chain'"'"'s layers ("." for the chain'"'"'s own files), or "".
  function folder(path,    c, rest, best, f, k) {
    c = top(path); rest = substr(path, length(c) + 2)
    if (rest !~ /\//) return ((c, ".") in rank) ? "." : ""
    best = ""
    for (k in rank) {
      split(k, f, SUBSEP)
      if (f[1] == c && f[2] != "." && substr(rest, 1, length(f[2]) + 1) == f[2] "/" &&
          length(f[2]) > length(best))
        best = f[2]
    }
    return best
  }
  function named(c, f) { return f == "." ? c "/" : f }
  # The language of a writer folder under generator/writers/; "" for its shared folder and the rest.
  function writer(path) {
    if (!sub(/^generator\/writers\//, "", path) || !sub(/\/.*/, "", path) || path == "common") return ""
    return path
  }
  function complain(text) { print text; bad = 1 }
  $1 == $2 {
    c = top($1)
    if (c in layered && folder($1) == "")
      complain($1 ": not in any " c " layer (" shown[c] ")")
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
    if (from == to && from in layered) {
      f = folder($1); t = folder($2)
      if (t == "") complain($1 ": includes " $2 ", which is in no " to " layer")
      else if (f != "" && rank[to, t] > rank[from, f])
        complain($1 ": includes " $2 " from the higher layer " named(to, t))
      else if (f != "" && t != f && rank[to, t] == rank[from, f])
        complain($1 ": includes " $2 " from " named(to, t) ", which shares its layer")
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
  echo "includes run one way; layers:"
  sed 's/^/  /' <<<"$layers"
fi
exit $status
