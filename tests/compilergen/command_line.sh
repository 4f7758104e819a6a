#!/usr/bin/env bash
# quillon's command line: help, version, repeated options, input counts and mode precedence;
# lost standard output; the ArchC files of failing and refused runs.
set -u
quillon=$1 tr=$2 ordo=$3
left_temporaries=$(cd "$(dirname "$0")/../support" && pwd)/left_temporaries.sh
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

# Standard output that cannot be written: status 1 and one line naming the reason, in every
# mode that writes there.
: >risc5-isa.cpp # the behaviour file the description names
expect_lost_output() {
    "$quillon" "$@" >/dev/full 2>err.txt
    local got=$?
    if [ "$got" != 1 ] || [ "$(wc -l <err.txt)" != 1 ] ||
        ! grep -qx 'Error: cannot write standard output: No space left on device' err.txt; then
        echo "case '$*' >/dev/full: status $got"; cat err.txt; failures=$((failures + 1))
    fi
}
expect_lost_output desc.xml
expect_lost_output --binutils desc.xml
expect_lost_output --html desc.xml
expect_lost_output --behavior-template desc.xml
expect_lost_output -V

# ArchC files: a failing or refused run leaves the earlier files byte-identical and no
# temporary behind; a good run replaces both.
# expect_archc STATUS STDERR-PATTERN -- COMMAND...
expect_archc() {
    local status=$1 errpat=$2; shift 3
    cp risc5.ac earlier.ac && cp risc5_isa.ac earlier_isa.ac
    "$@" >out.txt 2>err.txt
    local got=$? kept=yes want=yes
    cmp -s risc5.ac earlier.ac && cmp -s risc5_isa.ac earlier_isa.ac || kept=no
    [ "$status" = 0 ] && want=no
    if [ "$got" != "$status" ] || [ "$kept" != "$want" ] || ! matches "$errpat" err.txt ||
        [ -n "$(sh "$left_temporaries" .)" ]; then
        echo "case '$*': status $got, earlier files kept: $kept"; cat err.txt
        failures=$((failures + 1))
    fi
}
earlier() { printf 'earlier architecture\n' >risc5.ac && printf 'earlier isa\n' >risc5_isa.ac; }
full_disk() { bash -c 'trap "" XFSZ; ulimit -f 1; exec "$@"' -- "$@"; }
tmpl=$(dirname "$tr")/risc5_archc.tmpl
earlier; expect_archc 0 - -- "$quillon" --archc desc.xml "$tmpl"
# A link to the template is read through.
ln -sf "$tmpl" link.tmpl
earlier; expect_archc 0 - -- "$quillon" --archc desc.xml link.tmpl
earlier; expect_archc 1 '^File is not opend !!$' -- "$quillon" --archc desc.xml missing.tmpl
earlier; expect_archc 1 '^File is not opend !!$' -- "$quillon" --archc desc.xml
# A folder is no template either, and gives that line alone.
earlier; expect_archc 1 '^File is not opend !!$' -- "$quillon" --archc desc.xml .
# A template that is there but cannot be taken: the same line, then one naming the reason.
head -c 1048577 /dev/zero >big.tmpl
while IFS='|' read -r template reason; do
    earlier; expect_archc 1 "^Error: ArchC template $reason: $template\$" -- \
        "$quillon" --archc desc.xml "$template"
    [ "$(head -1 err.txt)" = 'File is not opend !!' ] && [ "$(wc -l <err.txt)" = 2 ] ||
        { echo "case template $template:"; cat err.txt; failures=$((failures + 1)); }
done <<'EOF'
/proc/self/mem|unreadable \(Input/output error\)
big.tmpl|refused \(it must be a regular file of at most 1 MiB\)
EOF
earlier; expect_archc 1 '^Error: cannot write risc5_isa\.ac: File too large$' -- \
    full_disk "$quillon" --archc desc.xml "$tmpl"
earlier; cp desc.xml risc5.ac
expect_archc 1 '^Error: the output file risc5\.ac is the input risc5\.ac; it would be overwritten\.$' -- \
    "$quillon" --archc risc5.ac "$tmpl"
earlier; cp "$tmpl" risc5_isa.ac
expect_archc 1 '^Error: the output file risc5_isa\.ac is the input risc5_isa\.ac; it would' -- \
    "$quillon" --archc desc.xml risc5_isa.ac
# A read-only risc5.ac of the user's own is refused, both earlier files kept (as an
# unprivileged user: under setpriv when the tests run as root).
# A build in a folder that user cannot reach leaves the row out.
as=()
[ "$(id -u)" = 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
if "${as[@]}" test -x "$quillon" -a -r "$tmpl"; then
    mkdir readonly && cp desc.xml readonly/ && cd readonly || exit 1
    earlier; chmod 444 risc5.ac
    [ ${#as[@]} = 0 ] || { chmod 755 "$work" && chown -R 65534:65534 .; }
    expect_archc 1 '^Error: cannot write risc5\.ac: Permission denied$' -- \
        "${as[@]}" "$quillon" --archc desc.xml "$tmpl"
    [ "$(stat -c %a risc5.ac)" = 444 ] || { echo "case read-only: mode $(stat -c %a risc5.ac)"; failures=$((failures + 1)); }
    cd .. || exit 1
else
    echo "note: uid 65534 cannot reach the build; the read-only row is left out"
fi
[ "$failures" = 0 ] && echo PASS || echo "FAIL: $failures cases"
