#!/usr/bin/env bash
# The bundled processor through the software tool chain's compiler-generator half:
# ordo-qln writes risc5.xml, quillon writes the GCC stream, m4 expands it, and the register
# macros are the pinned ones.
set -u
ordo=$1 quillon=$2 examples=$3 expected=$4
patterns=$(dirname "$expected")/risc5_builtin_patterns.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$examples/processor/risc5.tr" .
"$ordo" -i risc5.tr || { echo "FAIL: ordo-qln"; exit 1; }
"$quillon" risc5.xml >stream.m4 2>err.txt
status=$?
[ "$status" -eq 0 ] || { cat err.txt; echo "FAIL: quillon exited with $status"; exit 1; }
[ ! -s err.txt ] || { cat err.txt; echo "FAIL: messages"; exit 1; }
m4 -P stream.m4 >expanded.txt 2>m4.err || { cat m4.err; echo "FAIL: m4"; exit 1; }
[ ! -s m4.err ] && [ -z "$(tr -d '\n' <expanded.txt)" ] || { echo "FAIL: m4 left text"; exit 1; }
# The register macros are the first nine and two more after the predicates.
awk '/^m4_define\(<<<<__(HARD_REGNO_MODE_OK|FIRST_PSEUDO_REGISTER|FIXED_REGISTERS|CALL_USED_REGISTERS|enum_reg_class|REGISTER_NAMES|REG_CLASS_NAMES|REG_CLASS_CONTENTS|REG_CLASS_FROM_LETTER|REGNO_REG_CLASS|ENUM_REGNO_REG_CLASS)__>>>>/ {on=1}
     /^m4_define/ && !/__(HARD_REGNO_MODE_OK|FIRST_PSEUDO_REGISTER|FIXED_REGISTERS|CALL_USED_REGISTERS|enum_reg_class|REGISTER_NAMES|REG_CLASS_NAMES|REG_CLASS_CONTENTS|REG_CLASS_FROM_LETTER|REGNO_REG_CLASS|ENUM_REGNO_REG_CLASS)__/ {on=0}
     on' stream.m4 >registers.m4
diff "$expected" registers.m4 || { echo "FAIL: register macros differ"; exit 1; }
# Operand numbers and constraints of a register and a memory instruction.
awk '/\(define_insn "builtin_risc5_(ADD|LW)"/{on=1} on{print} on&&/^\)$/{on=0}' stream.m4 >patterns.txt
diff "$patterns" patterns.txt || { echo "FAIL: built-in patterns differ"; exit 1; }
echo PASS
