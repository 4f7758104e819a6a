#!/usr/bin/env bash
# quillon's command line: help, version, repeated options, input counts and mode precedence.
set -u
quillon=$1 tr=$2 ordo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$tr" desc.tr && "$ordo" -i desc.tr >/dev/null || { echo "FAIL: no description"; exit 1; }
failures=0
# expect STATUS STDOUT-PATTERN STDERR-PATTERN -- ARGS...; the pattern - matches anything
matches() { [ "$1" = - ] || grep -qE -- "$1" "$2"; }
expect() {
    local status=$1 outpat=$2 errpat=$3; shift 4
    "$quillon" "$@" >out.txt 2>err.txt
    local got=$?
    if [ "$got" != "$status" ] || ! matches "$outpat" out.txt || ! matches "$errpat" err.txt; then
        echo "case '$*': status $got"; head -3 out.txt err.txt; failures=$((failures + 1))
    fi
}
expect 1 '^Usage: Quillon \[OPTIONS\]\.\.\. \[FILES\]\.\.\.$' - --
expect 0 '^Quillon  build 090129$' - -- -V
expect 0 '^      --html               Generate document on instructions\.  \(default=off\)$' - -- -h -x
expect 1 - 'invalid option' -- -x -h
expect 1 - "option given more than once" -- -A -A desc.xml
expect 1 - "\`--archc' \(\`-A'\) option given more than once" -- -A --archc desc.xml
expect 1 - "\`--html' option given more than once$" -- --html --html desc.xml
expect 1 'Usage: Quillon' - -- desc.xml template
# --bin is --binutils: the fragments are written; the description names a behaviour file that is not there
expect 1 '^m4_changequote' 'behavior file not found' -- --bin desc.xml
expect 0 '^m4_changequote' - -- -B -C desc.xml
expect 0 '^m4_changequote' - -- desc.xml
[ "$failures" = 0 ] && echo PASS || echo "FAIL: $failures cases"
