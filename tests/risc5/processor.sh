# The processors that these scripts run, by name; sourced, with $here set to this folder.
#   processor_settings NAME
# sets proc_dir (the processor's folder in the repository), proc_isa_args (the options of
# the instruction-set model), proc_defines (the testbench's macros besides PROCESSOR) and
# proc_expected (the folder of the hand-checked end states). The architecture file is
# proc_dir/NAME.tr.
processor_settings() {
  case $1 in
    risc5)
      proc_dir=examples/processor
      proc_isa_args=()
      proc_defines=()
      proc_expected=$here/expected
      ;;
    tiny3)
      proc_dir=examples/processor3
      proc_isa_args=(--no-delay-slot --mul --no-interrupts --write-distance 2)
      proc_defines=(-DNO_IRQ)
      proc_expected=$here/expected/tiny3
      ;;
    quad4)
      proc_dir=examples/processor4
      proc_isa_args=(--no-delay-slot --quad4 --no-interrupts --write-distance 3)
      proc_defines=(-DNO_IRQ)
      proc_expected=$here/expected/quad4
      ;;
    kite5)
      # The five-stage test design (tests/risc5/designs/kite5/), for its assembler table.
      proc_dir=tests/risc5/designs/kite5
      proc_isa_args=(--delay-slots 2 --mul --traps)
      proc_defines=()
      proc_expected=
      ;;
    split4)
      # quad4 with SW's displacement split over two fields (tests/risc5/designs/split4/), for
      # its assembler table.
      proc_dir=tests/risc5/designs/split4
      proc_isa_args=(--no-delay-slot --quad4 --split-store --no-interrupts --write-distance 3)
      proc_defines=(-DNO_IRQ)
      proc_expected=$here/designs/expected/split4
      ;;
    lane4)
      # quad4 with byte and half-word loads and stores (tests/risc5/designs/lane4/), for its
      # assembler table.
      proc_dir=tests/risc5/designs/lane4
      proc_isa_args=(--no-delay-slot --quad4 --subword --no-interrupts --write-distance 3)
      proc_defines=(-DNO_IRQ)
      proc_expected=$here/designs/expected/lane4
      ;;
    *)
      echo "unknown processor \`$1'" >&2
      exit 2
      ;;
  esac
}

# The simulation scripts' settings of the processor named by PROCESSOR (default risc5): for
# a bundled one, PROCESSOR_DIR, PROCESSOR_DEFINES and PROCESSOR_ISA_ARGS left unset are
# filled from processor_settings; another processor sets them itself.
processor_defaults() {
  case ${PROCESSOR:-risc5} in
    risc5 | tiny3 | quad4) ;;
    *) return 0 ;;
  esac
  processor_settings "${PROCESSOR:-risc5}"
  PROCESSOR_DIR=${PROCESSOR_DIR:-$(cd "$here/../.." && pwd)/$proc_dir}
  PROCESSOR_DEFINES=${PROCESSOR_DEFINES-${proc_defines[*]}}
  PROCESSOR_ISA_ARGS=${PROCESSOR_ISA_ARGS-${proc_isa_args[*]}}
}

# The testbench settings of a program, from its "; tb: irq=1 latency=N ..." comment lines:
# tb_irq (1: the interrupt request held active) and tb_latencies (the memory latencies to
# run, default 0).
program_settings() {
  tb_irq=0
  tb_latencies=()
  local word
  for word in $(sed -n 's/^; tb://p' "$1"); do
    case $word in
      irq=1) tb_irq=1 ;;
      latency=*) tb_latencies+=("${word#latency=}") ;;
      *) echo "$1: unknown testbench setting \`$word'" >&2; exit 1 ;;
    esac
  done
  [ ${#tb_latencies[@]} -gt 0 ] || tb_latencies=(0)
}

# The set-up of a run of one program: a fresh folder OUT/NAME, its absolute path in work,
# with the program assembled into work/NAME.hex, its halt address in halt and its testbench
# settings read (program_settings).
#   prepare_program PROGRAM.s OUT ZORP DES
prepare_program() {
  name=$(basename "$1" .s)
  work="$2/$name"
  rm -rf "$work"
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  bash "$(dirname "${BASH_SOURCE[0]}")/assemble.sh" "$3" "$4" "$1" "$work/$name.hex" \
    "$work/$name.halt"
  halt=$(cat "$work/$name.halt")
  program_settings "$1"
}
