#!/usr/bin/env bash
# Model lookups on the bundled database and on the same database whose structure file lists
# 10,000 models (the bundled ones first, then libraries of filler models that no tool asks
# for): instructions executed (callgrind, repeatable where wall time is not) by one vorn_client
# lookup, the search listing, the generator on the bundled processor and tessar on a design of
# 106 resources. A lookup should cost what its answer costs, so each tool should cost about the
# same on both databases, apart from reading the larger structure file once. Build without
# sanitizers.
#
# Figures (Release build, clang; instructions, bundled / large): before, when every lookup
# parsed the whole structure file, and after, with the structure parsed once per process while
# its text stays the same (each lookup still reads the file and compares it with that text):
#   vorn_client parameter(alu32,rt)   2,462,766 / 13,347,069  ->  2,490,777 / 14,047,306
#   vorn_client search()              2,195,780 / 67,948,094  ->  2,203,837 / 65,954,107
#   pilgo-verilog risc5              38,620,729 / 115,021,269 -> 38,952,079 / 52,187,553
#   tessar, 106 resources            24,755,721 / 90,294,103  -> 25,321,763 / 38,734,370
# A process that asks for one model still parses the large structure file once (10.5 M of its
# 14.0 M, the tag scanner's); one that asks for many pays that once, not once per model. The
# bundled runs grow by 1 to 2 percent: every database file a query reads is now checked whole
# for a NUL byte (tessar 0.63 M, pilgo 0.41 M), which the index's saving does not make up on a
# structure file of nine models.
# Usage: bench/run_lookup_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cp -r "$root/examples/vorndb" bundled
cp -r "$root/examples/vorndb" large
# The filler models: ten libraries of ten classes, after the bundled library.
bundled_models=$(grep -c '<model>' bundled/vorndbstruct)
perl -e '
    my ($total, $have) = @ARGV;
    my $left = $total - $have;
    while (my $line = <STDIN>) {
        if ($line =~ m{^</VORN_Structure>}) {
            for my $l (0 .. 9) {
                print "\t<library name=\"fill$l\">\n";
                for my $c (0 .. 9) {
                    print "\t\t<class name=\"cls$c\">\n";
                    my $here = int($left / 100) + (($l * 10 + $c) < $left % 100 ? 1 : 0);
                    print "\t\t\t<model> m${l}_${c}_$_ </model>\n" for 1 .. $here;
                    print "\t\t</class>\n";
                }
                print "\t</library>\n";
            }
        }
        print $line;
    }' 10000 "$bundled_models" <"$root/examples/vorndb/vorndbstruct" >large/vorndbstruct
perl "$root/bench/make_design.pl" 8 100 >design.mod

export VORN_SEARCH_PATH='$VORNROOT/risc32' VORN_EST_DEFAULT_LIBRARY=vorn_generic

# instructions NAME COMMAND...: the instructions callgrind counts for one run of COMMAND.
instructions() {
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" \
        >"$work/$name.stdout" 2>"$work/$name.err" || { cat "$work/$name.err"; exit 1; }
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$name.err"
}

printf '%-34s %16s %16s\n' run "bundled (9)" "large (10,000)"
run() {
    local name=$1
    shift
    local small large
    small=$(VORNROOT=$work/bundled instructions "$name-bundled" "$@")
    large=$(VORNROOT=$work/large instructions "$name-large" "$@")
    printf '%-34s %16s %16s\n' "$name" "$small" "$large"
}
run "vorn_client parameter(alu32,rt)" "$build/client/vorn_client" 'parameter(alu32,rt)' answer.txt
run "vorn_client search()" "$build/client/vorn_client" 'search()' answer.txt
mkdir out
run "pilgo-verilog risc5" "$build/generator/programs/pilgo-verilog" -d out \
    "$root/examples/processor/arch.param" "$root/examples/processor/processor.desc"
run "tessar, 106 resources" "$build/designtools/tessar" design.mod
