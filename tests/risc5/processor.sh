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
    *)
      echo "unknown processor \`$1'" >&2
      exit 2
      ;;
  esac
}
