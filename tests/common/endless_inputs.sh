#!/usr/bin/env bash
# Inputs without end as each text input of each tool and as the library's input file: /dev/zero,
# a FIFO that `yes` keeps writing into (no NUL byte ever) and standard input fed by `yes`. Each
# run ends at once with the tool's message for an input it cannot read and its status, within a
# bound of memory and processor time it would pass long before the end if it read the input
# whole. A stream of lines that the tool's reader passes over (comments) has no error up to the
# bound and so gets that message too; one of bad lines gets the reader's error at its first
# line, as a short input would. Then a regular file larger than that memory bound (sparse, so
# it costs no disk): read as it is, it ends the run with the tool's own message for memory it
# cannot have and its failure status, never an abort; and so does every address-space limit
# above a program's loading need (zorp, the estimator, quillon). Those rows need a build without
# AddressSanitizer, whose allocator ends the process where an allocation would fail.
#   endless_inputs.sh ZORP ORDO_QLN ORDO_ASM PILGO_VERILOG TESSAR ESTIMATOR QUILLON ITEM_ENTRY \
#                     PROJECT SANITIZED
# ITEM_ENTRY enters a file's text as a model's version through the library (exit status: its
# code). SANITIZED is ON when the programs carry AddressSanitizer, whose shadow memory no
# address-space limit admits: its own bound on the resident memory stands in for one.
set -u
zorp=$1 qln=$2 asm=$3 pilgo=$4 tessar=$5 estimator=$6 quillon=$7 entry=$8 project=$9
sanitized=${10}
examples=$project/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
cd "$work" || exit 1
cp "$examples/processor/risc5.des" "$examples/processor/programs/sum.s" \
   "$examples/processor/risc5.mod" "$examples/processor/formula.dat" \
   "$examples/processor/risc5.tr" .
# The estimator's formula file has a fixed name: it is the input in a folder of its own.
mkdir formula
# The library enters into a copy of the database.
cp -r "$examples/vorndb" db
model='$VORNROOT/risc32/register/pc32'
failed=0

# bounded COMMAND...: COMMAND under 400 MB of memory and 20 s of processor time.
bounded() {
  if [ "$sanitized" = ON ]; then
    (ulimit -t 20 && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=400 exec "$@")
  else
    (ulimit -t 20 && ulimit -v 400000 && exec "$@")
  fi
}

# feeding: what a FIFO or standard input is fed: `yes "$feed"`, or with $feed_file set, that
# file's text and then one line without end.
feed=nocolon
feed_file=
feeding() {
  if [ -n "$feed_file" ]; then
    cat -- "$feed_file" && yes | tr -d '\n'
  else
    yes -- "$feed"
  fi
}

# row KIND NAME STATUS MESSAGE COMMAND...: COMMAND, with NAME in the working folder an input of
# KIND, ends with STATUS and prints the line MESSAGE. KIND is zero (a link to /dev/zero), fifo
# (a FIFO fed by `feeding`), stdin (a link to /dev/stdin, with standard input fed by `feeding`)
# or huge (a sparse regular file of 2 GiB).
row() {
  local kind=$1 name=$2 want=$3 message=$4 got feeder=
  shift 4
  rm -f "$name"
  case $kind in
    zero) ln -s /dev/zero "$name" ;;
    fifo) mkfifo "$name" && { feeding >"$name" & feeder=$!; } ;;
    stdin) ln -s /dev/stdin "$name" ;;
    huge) truncate -s 2G "$name" ;;
  esac
  if [ "$kind" = stdin ]; then
    feeding | bounded "$@" >out.txt 2>&1
    got=${PIPESTATUS[1]}
  else
    bounded "$@" >out.txt 2>&1 </dev/null
    got=$?
  fi
  # A feeder whose FIFO was never opened still waits for a reader.
  [ -z "$feeder" ] || { kill "$feeder" 2>/dev/null; wait "$feeder" 2>/dev/null; }
  rm -f "$name"
  [ $got -eq "$want" ] && grep -qxF "$message" out.txt && return 0
  echo "FAIL: $kind $*: status $got"
  head -n 3 out.txt
  failed=1
  return 1
}

# memory_band STATUS MESSAGE COMMAND...: COMMAND under every address-space limit 10 KB apart,
# from the lowest the program loads under (below it the loader fails with 127) to the first it
# completes under. Memory that runs out ends a run with STATUS and the line MESSAGE, shown at
# least once, and never with an exception that nothing caught. Just above the loading need the
# runtime cannot even make an exception ("terminate called without an active exception"):
# that abort is accepted.
memory_band() {
  local want=$1 message=$2 low=1000 high=1000000 limit got=1 reported=0
  shift 2
  while [ $((high - low)) -gt 10 ]; do
    limit=$(((low + high) / 2))
    (ulimit -v $limit && exec "$@") >/dev/null 2>&1 </dev/null
    if [ $? -eq 127 ]; then low=$limit; else high=$limit; fi
  done
  for ((limit = high; limit < high + 20000; limit += 10)); do
    (ulimit -v $limit && exec "$@") >out.txt 2>&1 </dev/null
    got=$?
    [ $got -eq 0 ] && break
    if [ $got -eq 134 ] && ! grep -q "terminate called without an active exception" out.txt; then
      echo "FAIL: $* under ulimit -v $limit: aborted"
      head -n 3 out.txt
      failed=1
      return 1
    fi
    [ $got -eq "$want" ] && grep -qxF "$message" out.txt && reported=1
  done
  [ $got -eq 0 ] || { echo "FAIL: $*: never completed up to ulimit -v $limit"; failed=1; }
  [ $reported -eq 1 ] || { echo "FAIL: $*: never said \"$message\""; failed=1; }
}

# Inputs without end, of comment lines where a reader has them: each tool's table.
for kind in zero fifo stdin; do
  # zorp
  feed='// comment'
  row $kind in.des 2 "read error on in.des" "$zorp" -des in.des -src sum.s
  feed='; comment'
  row $kind in.s 2 "read error on in.s" "$zorp" -des risc5.des -src in.s
  # ordo-qln and ordo-asm
  feed='// comment'
  row $kind in.tr 255 "filename: in.tr" "$qln" -i in.tr
  row $kind in.tr 255 "filename: in.tr" "$asm" -i in.tr
  # pilgo
  row $kind in.param 10 'cannot open arch_param_file "in.param".' \
      "$pilgo" -d . in.param "$examples/processor/processor.desc"
  row $kind in.desc 24 'cannot open proc_desc_file "in.desc".' \
      "$pilgo" -d . "$examples/processor/arch.param" in.desc
  # tessar
  feed='-- comment'
  row $kind in.mod 1 "can't open: in.mod" "$tessar" in.mod
  # estimator
  row $kind in.mod 1 "Cant't open in.mod" "$estimator" -c in.mod
  feed='# comment'
  (cd formula && row $kind formula.dat 1 "ERROR : Cannot open formula.dat" \
      "$estimator" -c ../risc5.mod) || failed=1
  # quillon
  feed=nocolon
  row $kind in.xml 1 "$work/in.xml:0:0 error: the document is larger than 16 MiB" "$quillon" in.xml
  # the library's input file
  row $kind in.txt 16 "vorn_basic_entry_version: 16" \
      env VORNROOT="$work/db" "$entry" in.txt "$model" 2
done

# Streams without end of bad lines: the first one is reported as in a short input.
feed=nocolon
for kind in fifo stdin; do
  row $kind in.des 255 "in.des:1: syntax error." "$zorp" -des in.des -src sum.s
  row $kind in.s 255 "in.s:1 nocolon is not a valid insn or directive." \
      "$zorp" -des risc5.des -src in.s
  row $kind in.tr 255 "line 1 : nocolon" "$qln" -i in.tr
  row $kind in.tr 255 "line 1 : nocolon" "$asm" -i in.tr
  row $kind in.param 23 "invalid contents file." \
      "$pilgo" -d . in.param "$examples/processor/processor.desc"
  row $kind in.desc 27 "syntax error: instruction: , stage: 1, line: 2," \
      "$pilgo" -d . "$examples/processor/arch.param" in.desc
  row $kind in.mod 1 "2: syntax error" "$tessar" in.mod
  row $kind in.mod 1 "2: syntax error" "$estimator" -c in.mod
  (cd formula && row $kind formula.dat 1 'ERROR : Cannot find ":" in formula.dat,line1' \
      "$estimator" -c ../risc5.mod) || failed=1
done

# Streams whose whole lines within the bound leave the reader wanting what follows them: the
# input is unread.
for kind in fifo stdin; do
  # A design whose lines end in a quoted text that a later quote may close.
  feed_file=$project/tests/designtools/fixtures/escaped-quote-at-cut.mod
  row $kind in.mod 1 "can't open: in.mod" "$tessar" in.mod
  row $kind in.mod 1 "Cant't open in.mod" "$estimator" -c in.mod
  # A source without a line end, where the parse finds no statement.
  feed_file=/dev/null
  row $kind in.s 2 "read error on in.s" "$zorp" -des risc5.des -src in.s
  feed_file=
done

# A regular input larger than the memory bound: each tool's table.
if [ "$sanitized" = ON ]; then
  echo "note: the rows of inputs larger than memory need a build without AddressSanitizer"
else
  row huge in.s 255 "zorp: out of memory" "$zorp" -des risc5.des -src in.s
  row huge in.tr 255 "Memory Allocation Failed." "$qln" -i in.tr
  row huge in.tr 255 "Memory Allocation Failed." "$asm" -i in.tr
  row huge in.param 255 "pilgo: error: out of memory." \
      "$pilgo" -d . in.param "$examples/processor/processor.desc"
  row huge in.desc 255 "pilgo: error: out of memory." \
      "$pilgo" -d . "$examples/processor/arch.param" in.desc
  row huge in.mod 1 "memory allocation error." "$tessar" in.mod
  row huge in.mod 1 "memory allocation error." "$estimator" -c in.mod
  (cd formula && row huge formula.dat 1 "memory allocation error." "$estimator" -c ../risc5.mod) ||
      failed=1
  # quillon never reads more of a document than its bound.
  row huge in.xml 1 "$work/in.xml:0:0 error: the document is larger than 16 MiB" "$quillon" in.xml
  row huge in.txt 21 "vorn_basic_entry_version: 21" \
      env VORNROOT="$work/db" "$entry" in.txt "$model" 2
  # Every limit from each tool's loading need up: its own message, never an abort.
  memory_band 255 "zorp: out of memory" "$zorp" -des risc5.des -src sum.s
  memory_band 1 "memory allocation error." "$estimator" -c risc5.mod
  "$qln" -i risc5.tr >/dev/null 2>&1 || { echo "FAIL: no processor description"; failed=1; }
  memory_band 1 "Error: out of memory" "$quillon" risc5.xml
fi

# Nothing was entered.
diff -r "$examples/vorndb" db >/dev/null || { echo "FAIL: the database changed"; failed=1; }
[ $failed -eq 0 ] && echo PASS
exit $failed
