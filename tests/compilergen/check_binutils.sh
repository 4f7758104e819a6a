#!/usr/bin/env bash
# Checks a binutils stream that quillon wrote: m4 expands it without leftovers; expanded with
# the harness, its instruction table compiles and round-trips every field (and gives the words
# that HARNESS_ARGS name); its prototypes, init macros and behaviours compile against the stub.
# Usage: check_binutils.sh STREAM FIXTURES NICK [HARNESS_ARGS...]
set -u
stream=$1 fixtures=$2 nick=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
m4 -P "$stream" >"$work/expanded.txt" 2>"$work/m4.err" || { cat "$work/m4.err"; fail "m4"; }
[ ! -s "$work/m4.err" ] && [ -z "$(tr -d '\n' <"$work/expanded.txt")" ] || fail "m4 left text"

{ cat "$stream"; sed "s/NICK/$nick/g" "$fixtures/binutils_harness.c"; } |
    m4 -P >"$work/harness.c" || fail "m4 on the harness"
gcc -std=gnu11 -Wall -Wno-unused-function -o "$work/harness" "$work/harness.c" 2>"$work/gcc.err" ||
    { cat "$work/gcc.err"; fail "harness compile"; }
"$work/harness" "$@" || fail "encoders"

# Without a behaviour file the stream defines no body: the prototypes and init macros alone.
body=__insn_exec_funcs_body__
grep -q "^m4_define(<<<<$body>>>>" "$stream" || body=
{
    cat "$stream"
    printf '#include "%s"\n__insn_exec_func_prototype__\n' "$fixtures/behavior_stub.h"
    printf '__insn_exec_funcs_init_params__\n%s\n' "$body"
} | m4 -P >"$work/behaviors.c" || fail "m4 on the behaviours"
gcc -std=gnu11 -fsyntax-only -Wall -Werror -Wno-unused -Wno-uninitialized "$work/behaviors.c" \
    2>"$work/gcc.err" || { cat "$work/gcc.err"; fail "behaviours"; }
echo PASS
