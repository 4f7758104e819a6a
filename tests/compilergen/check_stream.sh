#!/usr/bin/env bash
# Checks a GCC stream that quillon wrote: m4 expands it without leftovers, its C fragments
# pass gcc -fsyntax-only against the stub header, and every RTL text is a balanced
# S-expression.
# Usage: check_stream.sh STREAM STUB_HEADER
set -u
stream=$1 stub=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
m4 -P "$stream" >"$work/expanded.txt" 2>"$work/m4.err" || { cat "$work/m4.err"; echo "FAIL: m4"; exit 1; }
[ ! -s "$work/m4.err" ] && [ -z "$(tr -d '\n' <"$work/expanded.txt")" ] || { echo "FAIL: m4 left text"; exit 1; }

# The insn codes the built-ins name, as the compiler would generate them.
codes=$(grep -o 'CODE_FOR_builtin_[A-Za-z0-9_]*' "$stream" | sort -u | tr '\n' ',')
{
    cat "$stream"
    cat <<TEMPLATE
#include "$stub"
enum insn_code { CODE_FOR_nothing, ${codes} };
__enum_reg_class__
__FIRST_PSEUDO_REGISTER__
__FUNC_PROTOTYPES__
__SUPPORT_FUNC_FOR_IMMEDIATE__
__SUPPORT_FUNC_FOR_REGCLASS__
__ENUM_REGNO_REG_CLASS__
__REGNO_REG_CLASS__
__BYPASS_FUNCTION__
#define EXTRA_PREDICATE_CODES \\
__EXTRA_PREDICATE_CODES__

static const struct predicate_entry predicates[] ATTRIBUTE_UNUSED = { EXTRA_PREDICATE_CODES };
void init_builtins (void)
{
__INIT_BUILTINS__
}
TEMPLATE
} >"$work/unit.m4"
m4 -P "$work/unit.m4" >"$work/unit.c" || { echo "FAIL: m4 on the C unit"; exit 1; }
gcc -std=gnu11 -fsyntax-only -Wall -Werror=implicit-function-declaration -Wno-unused-function \
    "$work/unit.c" 2>"$work/gcc.err" || { cat "$work/gcc.err"; echo "FAIL: gcc"; exit 1; }
[ ! -s "$work/gcc.err" ] || { cat "$work/gcc.err"; echo "FAIL: gcc warnings"; exit 1; }

# RTL texts: brackets balance outside strings.
perl -0777 -ne '
    while (/m4_define\(<<<<(__RTL_TEMPLATES__|__MD_CONSTANTS__|__SCHEDULING__|__MOV\w+_RTL__)>>>>,<<<<(.*?)>>>>\)/sg) {
        my ($name, $text) = ($1, $2);
        (my $bare = $text) =~ s/"[^"]*"//g;
        $bare =~ s/;;[^\n]*//g;
        my $depth = 0;
        for my $c (split //, $bare) {
            $depth++ if $c eq "(" || $c eq "[";
            $depth-- if $c eq ")" || $c eq "]";
            die "FAIL: $name closes more than it opens\n" if $depth < 0;
        }
        die "FAIL: $name leaves $depth open\n" if $depth;
    }' "$stream" || exit 1
echo PASS
