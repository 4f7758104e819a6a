#!/usr/bin/env bash
# Every writer family over every kind of output target: a new file, a FIFO, a character
# device, a symbolic link, a dangling link, a 250-byte name, a 0600 file and a closed standard
# output; /dev/stdout with standard output appended to a log. The text lands where it should
# (the file a link names, the FIFO's reader, the device), links and special files stay what they
# are, the mode is kept, inputs and older outputs stay byte-identical and no temporary is left.
# Then what each family must refuse or fail on, publishing nothing: a broken pipe on standard
# output, a read-only output of the user's own (as an unprivileged user: under setpriv when the
# tests run as root), as root, another user's link in a sticky folder everyone may write to, and
# a named output the system fails (an empty name, a ".." after a folder that does not exist, a
# trailing '/', the root folder alone or as a link's text).
# Then the generator on the bundled processor under a low descriptor limit, with a read-only
# module, stopped by SIGTERM while it commits, and ended by a signal, caught or not, while a
# model script runs.
# The client too, ended by a signal it does not catch while a model script runs.
#   output_targets.sh ZORP ORDO_QLN ESTIMATOR TESSAR PILGO_VERILOG PROJECT VORN_CLIENT
set -u
zorp=$1 qln=$2 estimator=$3 tessar=$4 pilgo=$5 project=$6 client=$7
examples=$project/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNROOT=$examples/vorndb VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
umask 022
fail() { echo "FAIL: $*"; exit 1; }
long=$(printf 'a%.0s' {1..246})

# Each family: inputs_FAMILY copies its inputs into the current folder for an output named $1;
# run_FAMILY writes the output named $1 there, run by the command $as when that is set.
as=
inputs_zorp() { cp "$examples/processor/risc5.des" "$examples/processor/programs/sum.s" .; }
run_zorp() { $as "$zorp" -des risc5.des -src sum.s -a "$1"; }
inputs_estimator() { cp "$examples/processor/risc5.mod" "$examples/processor/formula.dat" .; }
run_estimator() { $as "$estimator" -c risc5.mod -o "$1"; }
inputs_qln() { cp "$examples/processor/risc5.tr" "${1%.xml}.tr"; }
run_qln() { $as "$qln" -i "${1%.xml}.tr"; }
inputs_tessar() { cp "$examples/processor/risc5.mod" .; }
run_tessar() { $as "$tessar" risc5.mod; }

# As an unprivileged user: the tests' own when they do not run as root. Under setpriv that user
# gets a TMPDIR of its own, made by it in /tmp: the tests' TMPDIR may be a folder it cannot
# write or reach.
root=false
[ "$(id -u)" = 0 ] && root=true && chmod 755 "$work"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
nobody_tmp=
if $root; then
  nobody_tmp=$(as_nobody mktemp -d -p /tmp) || fail "uid 65534 cannot make a folder in /tmp"
  trap 'rm -rf "$work" "$nobody_tmp"' EXIT
fi
unprivileged() {
  if $root; then as_nobody env TMPDIR="$nobody_tmp" "$@"; else "$@"; fi
}
# A build in a folder that user cannot reach leaves the rows run as that user out.
reachable=true
if $root && ! unprivileged test -x "$zorp" -a -x "$pilgo" -a -r "$examples/processor/risc5.des"; then
  reachable=false
  echo "note: uid 65534 cannot reach the build; the read-only rows are left out"
fi

# A character device for writing in place: one made in the scratch folder where the process
# may (root, a folder without nodev), /dev/null itself otherwise.
device_target() {
  if mknod "$1" c 1 3 2>/dev/null && (: >"$1") 2>/dev/null; then
    echo "$1"
  else
    rm -f "$1"
    echo /dev/null
  fi
}

# The same text but for the date and time in the head lines.
same_text() { diff -q <(sed '/ on [0-9][0-9][0-9][0-9]\/[0-9]/d' "$1") <(sed '/ on [0-9][0-9][0-9][0-9]\/[0-9]/d' "$2") >/dev/null; }
left_temporaries() { sh "$project/tests/support/left_temporaries.sh" "$1"; }
no_temporaries() { local left; left=$(left_temporaries "$1"); [ -z "$left" ] || fail "temporaries left: $left"; }

# check_family FAMILY NAME [KIND...]: the output NAME (a name the tool derives from its input
# for some families) over each kind of target.
check_family() {
  local family=$1 name=$2 kind dir status target landed
  shift 2
  mkdir "$work/$family-reference" && cd "$work/$family-reference" || exit 1
  inputs_$family "$name"
  run_$family "$name" >/dev/null 2>&1 || fail "$family: status $? writing a new file"
  local reference=$work/$family-reference/$name
  for kind in "$@"; do
    dir=$work/$family-$kind
    mkdir "$dir" && cd "$dir" || exit 1
    local output=$name
    [ "$kind" = long ] && output=${long}${name#risc5}
    inputs_$family "$output"
    md5sum -- * >"$work/inputs.md5"
    landed=$output
    case $kind in
      fifo) mkfifo "$output"; cat "$output" >"$work/fifo.got" & reader=$! ;;
      device) target=$(device_target "$dir/dev"); ln -s "$target" "$output"; landed= ;;
      link) echo old >named; ln -s named "$output"; landed=named ;;
      dangling) mkdir sub; ln -s sub/made "$output"; landed=sub/made ;;
      private) echo old >"$output"; chmod 600 "$output" ;;
      closed) echo old >"$output" ;;
    esac
    if [ "$kind" = closed ]; then
      run_$family "$output" >&- 2>/dev/null
    else
      run_$family "$output" >/dev/null 2>"$work/err.txt"
    fi
    status=$?
    if [ "$kind" = fifo ]; then
      # A reader left waiting means the FIFO was never written.
      [ $status -eq 0 ] && [ -p "$output" ] || { kill $reader; fail "$family: the FIFO was not written (status $status)"; }
      wait $reader
      landed=$work/fifo.got
    fi
    if [ "$kind" = closed ]; then
      # Nothing meant for standard output lands in the output: it holds the output's text, or
      # the older text where the lost standard output failed the run.
      [ "$(cat "$output")" = old ] || same_text "$reference" "$output" ||
          fail "$family $kind: the output holds other text"
    else
      [ $status -eq 0 ] || { cat "$work/err.txt"; fail "$family $kind: status $status"; }
      [ -z "$landed" ] || same_text "$reference" "$landed" || fail "$family $kind: text differs"
    fi
    case $kind in
      fifo) [ -p "$output" ] || fail "$family: the FIFO was replaced" ;;
      device) [ -L "$output" ] && [ -c "$target" ] || fail "$family: the device was replaced" ;;
      link | dangling) [ -L "$output" ] || fail "$family $kind: the link was replaced" ;;
      private) [ "$(stat -c %a "$output")" = 600 ] || fail "$family: mode $(stat -c %a "$output")" ;;
    esac
    md5sum -c --quiet "$work/inputs.md5" || fail "$family $kind: an input changed"
    no_temporaries "$dir"
  done
}

# check_appended FAMILY NAME: the output named /dev/stdout while standard output appends to a
# log (">> build.log") is added to the log, which keeps its older text and stays the same file:
# the log holds its first line, then what the run prints and its output, as without the log.
check_appended() {
  local family=$1 name=$2 dir inode status
  dir=$work/$family-append
  mkdir "$dir" && cd "$dir" || exit 1
  inputs_$family "$name"
  run_$family "$name" >printed.txt 2>/dev/null || fail "$family: status $? writing a new file"
  printf 'EARLIER\n' >build.log
  inode=$(stat -c %i build.log)
  run_$family /dev/stdout >>build.log 2>"$work/err.txt"
  status=$?
  [ $status -eq 0 ] || { cat "$work/err.txt"; fail "$family >> build.log: status $status"; }
  [ "$(head -n 1 build.log)" = EARLIER ] || fail "$family >> build.log: the older text is gone"
  [ "$(stat -c %i build.log)" = "$inode" ] || fail "$family >> build.log: the log was replaced"
  sorted_text() { sed '/ on [0-9][0-9][0-9][0-9]\/[0-9]/d' "$@" | sort; }
  diff -q <(tail -n +2 build.log | sorted_text) <(sorted_text printed.txt "$name") >/dev/null ||
      fail "$family >> build.log: the log does not hold the run's text"
  no_temporaries "$dir"
}

# check_refused FAMILY NAME [pipe]: the output NAME refused or failed, the older text kept.
check_refused() {
  local family=$1 name=$2 dir status
  # Standard output a pipe whose reader has gone (only for families that print something).
  if [ "${3:-}" = pipe ]; then
    dir=$work/$family-pipe
    mkdir "$dir" && cd "$dir" || exit 1
    inputs_$family "$name"
    echo old >"$name"
    mkfifo pipe
    exec 7<>pipe 8>pipe 7<&-
    run_$family "$name" >&8 2>"$work/err.txt"
    status=$?
    exec 8>&-
    [ $status -ne 0 ] && [ $status -ne 141 ] || fail "$family: status $status on a broken pipe"
    grep -q "Broken pipe" "$work/err.txt" || fail "$family: broken pipe not reported: $(cat "$work/err.txt")"
    [ "$(cat "$name")" = old ] || fail "$family: published despite a broken pipe"
    no_temporaries "$dir"
  fi
  if $reachable; then
    # A read-only file of the user's own.
    dir=$work/$family-readonly
    mkdir "$dir" && cd "$dir" || exit 1
    inputs_$family "$name"
    echo old >"$name"
    chmod 444 "$name"
    ! $root || chown -R 65534:65534 "$dir"
    as=unprivileged run_$family "$name" >"$work/err.txt" 2>&1
    status=$?
    [ $status -ne 0 ] || fail "$family: a read-only output was replaced"
    grep -q "Permission denied" "$work/err.txt" || fail "$family: read-only output: $(cat "$work/err.txt")"
    [ "$(cat "$name")" = old ] && [ "$(stat -c %a "$name")" = 444 ] || fail "$family: the read-only output changed"
    no_temporaries "$dir"
  fi
  # Another user's link in a sticky folder everyone may write to is not followed.
  $root || return 0
  dir=$work/$family-planted
  mkdir "$dir" && chmod 1777 "$dir" && cd "$dir" || exit 1
  inputs_$family "$name"
  echo secret >"$work/$family-secret"
  ln -s "$work/$family-secret" "$name"
  chown -h 1234:1234 "$name"
  run_$family "$name" >"$work/err.txt" 2>&1
  status=$?
  [ $status -ne 0 ] || fail "$family: followed a planted link"
  grep -qF "$name: another user's link" "$work/err.txt" || fail "$family: planted link: $(cat "$work/err.txt")"
  [ -L "$name" ] && [ "$(cat "$work/$family-secret")" = secret ] || fail "$family: the planted link's file changed"
  no_temporaries "$dir"
}

# check_spellings FAMILY INPUT NAME: outputs spelt so that the system fails them fail the same
# way, though their text names an input, an older output NAME of mode 0600, a link L to it or
# a file f: an empty name, a ".." after a folder that does not exist, a "." after a file, and a
# trailing '/', which names a folder whatever stands there, as does the root folder. Every file
# stays as it was and none is added.
check_spellings() {
  local family=$1 input=$2 name=$3 dir row output message
  dir=$work/$family-spellings
  mkdir "$dir" && cd "$dir" || exit 1
  inputs_$family "$name"
  echo old >"$name"
  chmod 600 "$name"
  ln -s "$name" L
  echo old >f
  md5sum -- * >"$work/inputs.md5"
  for row in "|No such file or directory" \
             "nosuch/../$input|No such file or directory" \
             "nosuch/../$name|No such file or directory" \
             "$name/.|Not a directory" \
             "$name/|Is a directory" \
             "L/|Is a directory" \
             "f/|Is a directory" \
             "new/|Is a directory"; do
    output=${row%|*} message=${row#*|}
    run_$family "$output" >"$work/err.txt" 2>&1 && fail "$family: $output was written"
    grep -qF "$message" "$work/err.txt" || fail "$family $output: $(cat "$work/err.txt")"
  done
  # The root folder, named alone or by a link R whose text is '/', is a folder as well: a user
  # who may make no file there (where the build is reachable) is told so rather than refused one.
  ln -s / R
  local runner=
  ! $reachable || runner=unprivileged
  for output in / R; do
    as=$runner run_$family "$output" >"$work/err.txt" 2>&1 && fail "$family: $output was written"
    grep -qF "Is a directory" "$work/err.txt" || fail "$family $output: $(cat "$work/err.txt")"
  done
  md5sum -c --quiet "$work/inputs.md5" || fail "$family: a file changed through a failing spelling"
  [ "$(stat -c %a "$name")" = 600 ] || fail "$family: mode $(stat -c %a "$name") after a failing spelling"
  [ -L L ] && [ -L R ] && [ ! -e new ] || fail "$family: a link was replaced or new was made"
  no_temporaries "$dir"
}

all_kinds=(fifo device link dangling private closed)
check_family zorp sum.lst "${all_kinds[@]}" long
check_family estimator est.txt "${all_kinds[@]}" long
check_family qln risc5.xml "${all_kinds[@]}" long
check_family tessar arch.file link dangling private
check_appended zorp sum.lst
check_appended estimator est.txt
check_refused zorp sum.lst pipe
check_refused estimator est.txt pipe
check_refused qln risc5.xml pipe
check_refused tessar arch.file
check_spellings zorp sum.s sum.lst
check_spellings estimator risc5.mod est.txt

# The generator keeps no descriptor per module: the bundled processor under a low limit
# gives the same files as without one.
gen=$work/generator
mkdir -p "$gen/free/rtl" "$gen/limited/rtl" && cd "$gen" || exit 1
(cd free && "$pilgo" -d rtl "$examples/processor/arch.param" "$examples/processor/processor.desc" \
    >/dev/null 2>&1) || fail "generator: status $?"
(cd limited && ulimit -n 12 &&
    "$pilgo" -d rtl "$examples/processor/arch.param" "$examples/processor/processor.desc" \
    >/dev/null 2>"$work/err.txt") || { cat "$work/err.txt"; fail "generator under ulimit -n 12"; }
diff -r -I " on [0-9][0-9][0-9][0-9]/[0-9]" free limited >/dev/null || fail "generator: the files differ under a low limit"

# A read-only module of the user's own (as an unprivileged user) is refused; nothing changes.
if $reachable; then
  mkdir readonly && cp -r free/. readonly && chmod 444 readonly/rtl/risc5.v || exit 1
  ! $root || chown -R 65534:65534 readonly
  find readonly -type f -exec md5sum {} + >"$work/before.md5"
  (cd readonly && unprivileged "$pilgo" -d rtl "$examples/processor/arch.param" \
      "$examples/processor/processor.desc" >"$work/err.txt" 2>&1) && fail "generator: a read-only module was replaced"
  grep -q "Permission denied" "$work/err.txt" || fail "generator: read-only module: $(cat "$work/err.txt")"
  md5sum -c --quiet "$work/before.md5" || fail "generator: an output changed beside a read-only module"
  no_temporaries readonly
fi

# SIGTERM while the outputs are committed (the commit writes a FIFO whose pipe takes one page
# of the module's text): no temporary stays, the older outputs are as they were, the status is
# the signal's.
mkdir -p stopped/rtl && cd stopped || exit 1
cp -r ../free/. .
modules=$(ls rtl | wc -l)
[ "$(wc -c <rtl/risc5.v)" -gt 8192 ] || fail "risc5.v is too short to fill the pipe"
rm rtl/risc5.v && mkfifo rtl/risc5.v
find . -type f -exec md5sum {} + >"$work/before.md5"
exec 3<>rtl/risc5.v
perl -e 'fcntl(STDIN, 1031, 4096) or die "F_SETPIPE_SZ: $!\n"' <&3 || fail "cannot shrink the pipe"
"$pilgo" -d rtl "$examples/processor/arch.param" "$examples/processor/processor.desc" >/dev/null 2>&1 &
pid=$!
# The FIFO's first byte: the commit has begun, with every other output's temporary complete
# (varinfo.xml, structure.arch and the modules), and waits for the pipe.
timeout 120 head -c1 <&3 >/dev/null || { kill $pid; fail "generator: the run never reached its commit"; }
temporaries=$(left_temporaries . | wc -l)
[ "$temporaries" -ge $((modules + 1)) ] || { kill $pid; fail "generator: $temporaries temporaries"; }
kill -TERM $pid
wait $pid
status=$?
exec 3<&-
[ $status -eq 143 ] || fail "generator: status $status after SIGTERM"
no_temporaries .
md5sum -c --quiet "$work/before.md5" || fail "generator: an older output changed"
[ -p rtl/risc5.v ] || fail "generator: the FIFO was replaced"

# A model script still running when a signal ends the generator ends with it, and so does the
# child the script started: the pipe both hold closes once they have ended (and no longer hold
# the space of the output the generator removed). After SIGINT, SIGTERM or SIGHUP no temporary
# stays; SIGKILL and SIGQUIT, which the generator cannot answer, may leave the script's two.
scriptdb=$work/scriptdb
cp -r "$examples/vorndb" "$scriptdb" || exit 1
# Every script of the program counter's model, once given a descriptor, writes for ever.
export HOLDING_LOOP='if (defined $ENV{VORN_TEST_HOLD}) { $| = 1;
  open(my $hold, ">&=", $ENV{VORN_TEST_HOLD}) or exit 2; my $child = fork() // exit 2;
  syswrite($hold, "$$ $child\n") if $child;
  while (1) { print "x" x 4096; select(undef, undef, undef, 0.002) } }'
perl -pi -e 's/<script><!\[CDATA\[/$&$ENV{HOLDING_LOOP}\n/' "$scriptdb/risc32/register/pc32.vorn"
mkdir -p "$work/scripted/rtl" "$work/scripted/tmp" && cd "$work/scripted" || exit 1
ulimit -c 0
# Runs the command in the background, its script's pipe on descriptor 6, sends it SIG$2 once the
# script has started, and checks that it ended by that signal and the script and the script's
# child with it; $1 names the caller in the messages.
signal_ends_script() {
  local caller=$1 signal=$2 pid status script child
  shift 2
  # A pipe: a FIFO opened both ways to open its two ends without waiting, then unlinked.
  mkfifo hold && exec 5<>hold 4<hold 6>hold 5>&- && rm hold || exit 1
  VORN_TEST_HOLD=6 "$@" >/dev/null 2>&1 &
  pid=$!
  exec 6>&-
  read -r -t 120 -u 4 script child || { kill $pid; fail "$caller: no script started"; }
  kill -$signal $pid
  wait $pid
  status=$?
  timeout 60 cat <&4 >/dev/null || {
    kill -KILL $script $child; fail "$caller: scripts $script $child outlived SIG$signal"; }
  exec 4<&-
  [ $status -eq $((128 + $(kill -l $signal))) ] || fail "$caller: status $status after SIG$signal"
}
for signal in INT TERM HUP KILL QUIT; do
  # A background job of a script starts with SIGINT and SIGQUIT ignored: the generator gets
  # them back.
  signal_ends_script generator $signal env --default-signal=INT,QUIT VORNROOT="$scriptdb" \
      TMPDIR="$work/scripted/tmp" "$pilgo" -d rtl "$examples/processor/arch.param" \
      "$examples/processor/processor.desc"
  case $signal in
    KILL | QUIT) rm -f tmp/* ;;
    *) [ -z "$(ls -A tmp)" ] || fail "generator: $(ls tmp) left after SIG$signal" ;;
  esac
done
# The client's query runs the same scripts; a signal it does not catch ends them with it.
for signal in KILL USR1 ALRM; do
  signal_ends_script client $signal env VORNROOT="$scriptdb" TMPDIR="$work/scripted/tmp" \
      "$client" 'function(pc32,rt,bit_width=32)'
  rm -f tmp/*
done
# Started with SIGCHLD ignored, as a server may start it, the client still gets its scripts'
# answers.
env --ignore-signal=CHLD VORNROOT="$scriptdb" TMPDIR="$work/scripted/tmp" \
    "$client" 'portinfo(pc32,rt,bit_width=32)' >answer.txt 2>&1 ||
  fail "client: status $? with SIGCHLD ignored: $(cat answer.txt)"
grep -q '^clk in bit clock' answer.txt || fail "client: no answer with SIGCHLD ignored"
echo PASS
