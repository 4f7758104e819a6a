#!/usr/bin/env bash
# vorn_client and estimator given a file of the model database as their result file (or, for the
# estimator, its log): each is refused before anything is written, and every file of the
# database stays byte-identical; so is one whose ".." follows a missing folder. Then the result
# file of an unknown command.
# $1: vorn_client, $2: estimator, $3: the examples folder.
set -u
client=$1 estimator=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples/vorndb" "$work/db"
cp "$examples/processor/risc5.mod" "$examples/processor/formula.dat" "$work/"
ln -s db/risc32/alu/alu32.vorn "$work/alu-link"
export VORNROOT=$work/db VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic
cd "$work" || exit 1
sums() { find db -type f | sort | xargs cksum; }
before=$(sums)
failed=0

# client COMMAND RESULT LINE: status 0, the error line LINE, not finished normally(-1).
client() {
  "$client" "$1" "$2" >out.txt 2>err.txt
  local got=$? err
  err=$(cat err.txt)
  if [ $got -ne 0 ] || [ "$err" != "$3" ] ||
     ! grep -qxF "vorn_server: \"$1\" not finished normally(-1)." out.txt; then
    echo "FAIL: vorn_client $1 $2: status $got"; cat out.txt err.txt; failed=1
  fi
}
refused() { echo "vorn_server: Error: result file \"$1\" is the database file \"$2\""; }
# estimator RESULT LINE: status 1 and the error line LINE on standard output.
estimator() {
  "$estimator" -c risc5.mod -o "$1" >out.txt 2>err.txt
  local got=$?
  if [ $got -ne 1 ] || [ "$(grep '^ERROR' out.txt)" != "$2" ]; then
    echo "FAIL: estimator -o $1: status $got"; cat out.txt; failed=1
  fi
}

alu=$work/db/risc32/alu/alu32.vorn
step() { printf '\nvorn_server: Error: vorn_netif_%s(-1)' "$1"; }
client 'parameter(alu32,rt)' "$alu" "$(refused "$alu" "$alu")$(step parameter)"
client 'portinfo(alu32,rt,bit_width=32)' alu-link "$(refused alu-link "$alu")$(step portinfo)"
client 'search()' db/risc32/alu/mul32.vorn \
       "$(refused db/risc32/alu/mul32.vorn "$work/db/risc32/alu/mul32.vorn")$(step search)"
client 'search()' db/vorndbstruct "$(refused db/vorndbstruct "$work/db/vorndbstruct")"
client 'timing(delay,alu32,rt,bit_width=32:priority=area)' db/vornlang \
       "$(refused db/vornlang "$work/db/vornlang")"
client 'bogus(x)' db/risc32/alu/mul32.vorn 'vorn_server: Error: "bogus(x)" command not supported'
estimator "$alu" "ERROR : Result file $alu is the input file $alu"
estimator alu-link "ERROR : Result file alu-link is the input file $alu"
estimator db/vorndbstruct "ERROR : Result file db/vorndbstruct is the input file $work/db/vorndbstruct"
estimator db/vorncell "ERROR : Result file db/vorncell is the input file $work/db/vorncell"
# The estimator's logs are refused as its result file is.
ln -s db/risc32/alu/alu32.vorn vorn.log
estimator table.txt "ERROR : Log file vorn.log is the input file $alu"
rm vorn.log

# A result file whose ".." follows a folder that does not exist fails as the system fails it,
# with the cannot-open message, though its text names a file of the database.
for file in vorndbstruct risc32/alu/alu32.vorn vorndb.lock; do
  climbing=nosuch/../db/$file
  "$client" 'search()' "$climbing" >out.txt 2>err.txt
  got=$?
  if [ $got -ne 1 ] || [ "$(cat err.txt)" != "vorn_server: Error: cannot open result file. \"$climbing\": No such file or directory" ]; then
    echo "FAIL: vorn_client search() $climbing: status $got"; cat err.txt; failed=1
  fi
  estimator "$climbing" "ERROR : Cannot open $climbing: No such file or directory"
done

[ "$(sums)" = "$before" ] || { echo "FAIL: a database file changed"; failed=1; }
[ -L alu-link ] || { echo "FAIL: the link was replaced"; failed=1; }

# The lock file: refused by its name while it does not exist, through a link once it does; it
# stays one empty file.
lock=$work/db/vorndb.lock
client 'search()' db/vorndb.lock "$(refused db/vorndb.lock "$lock")"
estimator db/vorndb.lock "ERROR : Result file db/vorndb.lock is the input file $lock"
ln -s db/vorndb.lock lock-link
client 'search()' lock-link "$(refused lock-link "$lock")"
[ -e "$lock" ] && { echo "FAIL: an output made the lock file"; failed=1; }
: >"$lock"
inode=$(stat -c %i "$lock")
client 'timing(delay,alu32,rt,bit_width=32:priority=area)' lock-link "$(refused lock-link "$lock")"
estimator lock-link "ERROR : Result file lock-link is the input file $lock"
[ "$(stat -c %i:%s "$lock")" = "$inode:0" ] || { echo "FAIL: the lock file was replaced"; failed=1; }

# An unknown command removes an older result file; a FIFO is left alone.
printf 'an older answer\n.\n1000\n.\n' >older.txt
client 'bogus(x)' older.txt 'vorn_server: Error: "bogus(x)" command not supported'
[ -e older.txt ] && { echo "FAIL: the older result file stayed"; failed=1; }
mkfifo answer.fifo
client 'bogus(x)' answer.fifo 'vorn_server: Error: "bogus(x)" command not supported'
[ -p answer.fifo ] || { echo "FAIL: the FIFO was removed"; failed=1; }
[ $failed -eq 0 ] && echo "PASS"
exit $failed
