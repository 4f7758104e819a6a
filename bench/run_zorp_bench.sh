#!/usr/bin/env bash
# Assembles one generated risc5 program of about 100,000 lines with zorp -a and the same
# program in MIPS syntax with mips-linux-gnu-as -al, and prints both times, peak memory and
# the ratio; zorp's peak memory with the listing on standard output as well; then, where
# valgrind is found, the instructions each assembler executes (callgrind, which a shared
# machine does not disturb) and their ratio. First, zorp's times for one comment line of 1, 2
# and 4 MB in the source and in the description (the time should double with the line, not
# grow fourfold), for a comment of NUL bytes among all the high bytes, and its peak memory for
# descriptions of 1,000 to 8,000 register tables. With BASE_BUILD set, the zorp of that build
# is measured beside this one. Measure a release build: the sanitizers change every figure.
#   [BASE_BUILD=DIR] bench/run_zorp_bench.sh [BUILD_DIR] [LINES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
lines=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorp="$build/assembler/zorp"
des="$root/tests/assembler/fixtures/risc5.des"
# One run of a command: its seconds and peak KiB in $work/LABEL.runs.
time_once() { # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { cat "$work/err" >&2; exit 1; }
  cat "$work/time" >>"$work/$label.runs"
}
# The best time of the runs of a label, with its peak memory.
report() { # label
  sort -n "$work/$1.runs" | head -1 | {
    read -r secs kb
    printf "%-20s %8.3f s %8d KiB peak\n" "$1" "$secs" "$kb"
    echo "$secs" >"$work/$1.secs"
  }
}
# The best of three runs: the machine may be shared.
measure() { # label, command...
  rm -f "$work/$1.runs"
  for run in 1 2 3; do time_once "$@"; done
  report "$1"
}

# One comment line of the given size in MB, then one instruction.
long_line() { # prefix, megabytes
  printf '%s' "$1"
  head -c $(($2 * 1048576)) /dev/zero | tr '\0' x
  printf '\n'
}
for mb in 1 2 4; do
  { long_line ';' "$mb"; echo 'ADD %r1, %r2, %r3'; } >"$work/long.s"
  { long_line '//' "$mb"; cat "$des"; } >"$work/long.des"
  measure "source-comment-${mb}MB" "$zorp" -des "$des" -src "$work/long.s" -a "$work/long.lst"
  measure "desc-comment-${mb}MB" "$zorp" -des "$work/long.des" -src "$work/long.s" \
    -a "$work/long.lst"
done

# One comment of 80,000 NUL bytes in a file that holds every byte of 0x80 to 0xff as well (the
# time should stay that of a short file).
nul_comment() { # prefix
  printf '%s' "$1"
  printf "$(printf '\\%03o' $(seq 128 255))"
  head -c 80000 /dev/zero
  printf '\n'
}
{ nul_comment ';'; echo 'ADD %r1, %r2, %r3'; } >"$work/nul.s"
{ nul_comment '//'; cat "$des"; } >"$work/nul.des"
measure "source-nul-comment" "$zorp" -des "$des" -src "$work/nul.s" -a "$work/nul.lst"
measure "desc-nul-comment" "$zorp" -des "$work/nul.des" -src "$work/nul.s" -a "$work/nul.lst"

# Descriptions of 1,000 to 8,000 resource tables of 34 registers: r0 to r31 in every table and
# two names of each table's own; one instruction whose operand takes a register of the last
# table. A register name keeps only the tables that hold it, so the peak memory should grow
# with the tables, not with their square.
many_tables() { # tables
  awk -v n="$1" 'BEGIN {
    print "Resource_tbl {"
    for (t = 0; t < n; t++) {
      printf "  \"T%d\" {\n", t
      for (r = 0; r < 34; r++) {
        name = r < 32 ? "r" r : "t" t "r" (r - 32)
        printf "    {\"%s\",\"%s\"}%s\n", name, (r % 2 ? "01" : "10"), (r < 33 ? "," : "")
      }
      printf "  }%s\n", (t + 1 < n ? "," : "")
    }
    print "}\nInstruction_type {\n  type {\n    \"T\" {\n      width{\"15\",\"0\"},\n      otype {"
    printf "        \"RR\" {\"RDirect\" {\"Resource\"{\"rd\",\"T%d\"}}}\n", n - 1
    print "      }\n    }\n  }\n}\nInstruction {\n  \"mv\" {\n    type{\"T\"{otype{\"RR\"}}},"
    print "    \"OP-code\" {\"binary\"{\"00000000000000\"},width{\"15\",\"2\"}},"
    print "    \"Operand\" {\"name\"{\"rd\"},width{\"1\",\"0\"}}\n  }\n}"
  }'
}
echo 'mv %r1' >"$work/tables.s"
for tables in 1000 2000 4000 8000; do
  many_tables "$tables" >"$work/tables.des"
  measure "tables-$tables" "$zorp" -des "$work/tables.des" -src "$work/tables.s" \
    -a "$work/tables.lst"
  if [ -n "${BASE_BUILD:-}" ]; then
    measure "tables-$tables-base" "$BASE_BUILD/assembler/zorp" -des "$work/tables.des" \
      -src "$work/tables.s" -a "$work/tables.lst"
  fi
done

command -v mips-linux-gnu-as >/dev/null || { echo "mips-linux-gnu-as not found" >&2; exit 1; }

# Blocks of ten instructions: ALU, immediate, load and store, a forward branch and a jump back.
awk -v n="$lines" -v zorp="$work/prog.s" -v gas="$work/prog_gas.s" 'BEGIN {
  print ".set noreorder\n.set noat" > gas
  for (i = 0; i * 10 < n; i++) {
    r = i % 31 + 1
    printf "L%d:\tADD %%r%d, %%r%d, %%r%d\n", i, r, (r + 1) % 32, (r + 2) % 32 > zorp
    printf "L%d:\tadd $%d, $%d, $%d\n", i, r, (r + 1) % 32, (r + 2) % 32 > gas
    printf "\tSUB %%r%d, %%r%d, %%r%d\n\tAND %%r1, %%r2, %%r3\n\tOR %%r4, %%r5, %%r6\n", r, r, r > zorp
    printf "\tsub $%d, $%d, $%d\n\tand $1, $2, $3\n\tor $4, $5, $6\n", r, r, r > gas
    printf "\tADDI %%r%d, %%r%d, $%d\n\tLW %%r7, %d(%%r29)\n\tSW %%r7, -%d(%%r29)\n", r, r, i % 30000 - 15000, (i % 1000) * 4, (i % 1000) * 4 > zorp
    printf "\taddi $%d, $%d, %d\n\tlw $7, %d($29)\n\tsw $7, -%d($29)\n", r, r, i % 30000 - 15000, (i % 1000) * 4, (i % 1000) * 4 > gas
    printf "\tBEQ %%r1, %%r2, $(L%d - . - 4) / 4\n\tSLT %%r8, %%r9, %%r10\n", i + 1, r > zorp
    printf "\tbeq $1, $2, L%d\n\tslt $8, $9, $10\n", i + 1, r > gas
    printf "\tJ $L%d / 4\n", (i > 0 ? i - 1 : 0) > zorp
    printf "\tj L%d\n", (i > 0 ? i - 1 : 0) > gas
  }
  printf "L%d:\tADD %%r0, %%r0, %%r0\n", i > zorp
  printf "L%d:\tadd $0, $0, $0\n", i > gas
}'

echo "$(wc -l <"$work/prog.s") source lines"
# zorp asks for huge pages for its long arrays, which the kernel gives only where this allows.
thp=/sys/kernel/mm/transparent_hugepage/enabled
echo "transparent huge pages: $(cat "$thp" 2>/dev/null || echo unknown)"
# zorp's risc5 addresses are 16 bits by default; the program needs more.
sed -i '1i .addr_space 32' "$work/prog.s"
# Side by side: each round runs every assembler once, so a busy spell of a shared machine
# falls on all of them; the best of five rounds counts.
rm -f "$work"/*.runs
for run in 1 2 3 4 5; do
  time_once zorp "$zorp" -des "$des" -src "$work/prog.s" -a "$work/zorp.lst"
  # Without -a the listing goes to standard output (here /dev/null).
  time_once zorp-stdout "$zorp" -des "$des" -src "$work/prog.s"
  if [ -n "${BASE_BUILD:-}" ]; then
    time_once zorp-base "$BASE_BUILD/assembler/zorp" -des "$des" -src "$work/prog.s" \
      -a "$work/base.lst"
    time_once zorp-base-stdout "$BASE_BUILD/assembler/zorp" -des "$des" -src "$work/prog.s"
  fi
  time_once mips-linux-gnu-as mips-linux-gnu-as -al="$work/gas.lst" -o "$work/prog.o" \
    "$work/prog_gas.s"
done
report zorp
report zorp-stdout
if [ -n "${BASE_BUILD:-}" ]; then
  report zorp-base
  report zorp-base-stdout
fi
report mips-linux-gnu-as
# The ratio of two labels' figures, from the files NAME.SUFFIX.
ratio() { # what, suffix, label, label
  awk -v z="$(cat "$work/$3.$2")" -v g="$(cat "$work/$4.$2")" -v what="$1" -v a="$3" -v b="$4" \
    'BEGIN { if (g > 0) printf "ratio %s / %s (%s): %.3f\n", a, b, what, z / g }'
}
ratio time secs zorp mips-linux-gnu-as
if [ -n "${BASE_BUILD:-}" ]; then ratio time secs zorp-base mips-linux-gnu-as; fi

command -v valgrind >/dev/null || { echo "valgrind not found: no instruction counts"; exit 0; }
# One run of a command under callgrind: the instructions it executed in $work/LABEL.instr.
count_instructions() { # label, command...
  local label=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$label.callgrind" "$@" \
    >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$work/$label.callgrind" >"$work/$label.instr"
  printf "%-20s %15d instructions\n" "$label" "$(cat "$work/$label.instr")"
}
count_instructions zorp "$zorp" -des "$des" -src "$work/prog.s" -a "$work/zorp.lst"
if [ -n "${BASE_BUILD:-}" ]; then
  count_instructions zorp-base "$BASE_BUILD/assembler/zorp" -des "$des" -src "$work/prog.s" \
    -a "$work/base.lst"
fi
count_instructions mips-linux-gnu-as mips-linux-gnu-as -al="$work/gas.lst" -o "$work/prog.o" \
  "$work/prog_gas.s"
ratio instructions instr zorp mips-linux-gnu-as
if [ -n "${BASE_BUILD:-}" ]; then ratio instructions instr zorp-base mips-linux-gnu-as; fi
