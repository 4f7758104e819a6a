#!/usr/bin/env bash
# Two members of a group change one database whose files and folders are group-writable: each
# entry succeeds, the lock file is made for the group and no one else (a user outside the group
# cannot hold it), a member who may only read the lock file still locks it, and the rewritten
# structure file stays in the group. A lock that is no regular file (a FIFO the member may only
# read, a folder, a link) fails the entry at once with 17 and changes nothing. Runs the members as other users with setpriv, so it needs root; skipped
# otherwise. A class and model a member enters under umask 077 stay closed to the others until
# `chmod -R g+rwX` opens them.
#   group_database.sh ENTRY_TOOL ITEM_ENTRY_TOOL
set -u
entry=$1
item_entry=$2
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: needs root and setpriv"
  exit 77
fi
if ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$entry"; then
  echo "SKIP: other users cannot reach $entry"
  exit 77
fi
group=4242
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
db=$work/db
mkdir -p "$db/lib/cls"
printf '<VORN_Structure>\n\t<library name="lib">\n\t\t<class name="cls">\n\t\t</class>\n\t</library>\n</VORN_Structure>\n' >"$db/vorndbstruct"
chgrp -R $group "$db"
chmod -R g+w "$db"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# enter UID MODEL: enters MODEL as user UID, whose own group is UID, with the shared group
# as a supplementary one; half a minute at most. The library's code is the status.
enter() {
  (umask 022 && setpriv --reuid="$1" --regid="$1" --groups=$group --inh-caps=-all \
     timeout 30 env VORNROOT="$db" "$entry" "$2" lib cls)
}
member() { enter "$@" || fail "user $1 entering $2: status $?"; }

member 4301 first
[ "$(stat -c %g:%a "$db/vorndb.lock")" = "$group:660" ] ||
    fail "lock file made as $(stat -c %g:%a "$db/vorndb.lock")"
# A user outside the group may not even open the lock file, so cannot hold it.
setpriv --reuid=4399 --regid=4399 --clear-groups -- flock -n "$db/vorndb.lock" true 2>/dev/null &&
    fail "a user outside the group took the lock"
member 4302 second
# A lock file the group may only read.
chmod g-w "$db/vorndb.lock"
member 4302 third
[ "$(stat -c %g "$db/vorndbstruct")" = $group ] ||
    fail "the structure file left the group: $(stat -c %g "$db/vorndbstruct")"
for model in first second third; do
  grep -q "<model> $model </model>" "$db/vorndbstruct" || fail "$model is not listed"
  [ -f "$db/lib/cls/$model.vorn" ] || fail "$model has no model file"
done

cp "$db/vorndbstruct" "$work/structure"
for kind in fifo folder link dangling; do
  rm -rf "$db/vorndb.lock"
  case $kind in
    fifo) mkfifo -m 644 "$db/vorndb.lock" ;;
    folder) mkdir "$db/vorndb.lock" ;;
    link) ln -s vorndbstruct "$db/vorndb.lock" ;;
    dangling) ln -s nowhere "$db/vorndb.lock" ;;
  esac
  enter 4302 "$kind"
  status=$?
  [ $status -eq 17 ] || fail "a lock that is a $kind: status $status"
  cmp -s "$db/vorndbstruct" "$work/structure" || fail "a lock that is a $kind: the structure changed"
  [ ! -e "$db/lib/cls/$kind.vorn" ] || fail "a lock that is a $kind: a model file was made"
done

# A member's class and model made under umask 077, then opened (or not) by their maker with
# chmod: what the other member gets for the model (an item's entry) and for a model of its own
# beside it. Behind a folder the member may not search, the model file can be neither found (18)
# nor made (17); once open, the file is found (4: the new model's skeleton has no block for the
# level) and the entry lands. The library's folder is set-group-ID, as the guide sets up a shared
# database, so that new folders and files take the shared group.
rm -f "$db/vorndb.lock"
chmod g+s "$db/lib"
printf '0.1\n' >"$work/version"
chmod 0644 "$work/version"
as_member() {
  (umask "$2" && setpriv --reuid="$1" --regid="$1" --groups=$group --inh-caps=-all \
     timeout 30 env VORNROOT="$db" "${@:3}" >/dev/null)
}
while read -r opening found beside; do
  cls=closed-${opening//[^a-zA-Z]/}
  as_member 4301 077 "$entry" --class "$cls" lib || fail "$opening: class entry: status $?"
  as_member 4301 077 "$entry" own lib "$cls" || fail "$opening: model entry: status $?"
  if [ "$opening" != none ]; then
    as_member 4301 077 chmod -R "$opening" "$db/lib/$cls" || fail "$opening: chmod: status $?"
  fi
  as_member 4302 022 "$item_entry" "$work/version" "\$VORNROOT/lib/$cls/own" 2
  status=$?
  [ $status -eq "$found" ] || fail "$opening: the other member's item entry: status $status"
  as_member 4302 022 "$entry" beside lib "$cls"
  status=$?
  [ $status -eq "$beside" ] || fail "$opening: the other member's model entry: status $status"
done <<'ROWS'
none 18 17
g+w 18 17
g+rwX 4 0
ROWS
[ $failed -eq 0 ] && echo "PASS"
exit $failed
