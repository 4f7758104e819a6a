#include "designtools/tessar/ArchFileWriter.h"

#include "common/notice.h"

namespace dt {

void write_file_banner(std::ostream &out, const char *prefix, const char *suffix) {
    out << orvane::noticeLines(prefix, suffix);
}

void write_arch_file(std::ostream &out, const rw_design &design) {
    // Only the delay slots, the word width and the presence of interrupts come from the
    // design; the generator's other options are fixed for converted designs.
    const int slots = design.arch ? design.arch->num_of_exec_delay_slot : 0;
    const int width = design.instruction_type ? design.instruction_type->width.msb + 1 : 0;
    const bool interrupts = design.exceptions && !design.exceptions->empty();
    out << "use_multicycle_lock\t:\tyes\n"
        << "use_datahazard_lock\t:\tno\n"
        << "use_register_bypass\t:\tno\n"
        << "use_memory_bypass\t:\tno\n"
        << "use_delayed_branch\t:\tyes\n"
        << "num_delayed_slots\t:\t" << slots << "\n"
        << "use_branch_predict\t:\tno\n"
        << "use_outoforder_comp\t:\tno\n"
        << "instruction_width\t:\t" << width << "\n"
        << "use_interrupt\t:\t" << (interrupts ? "yes" : "no") << "\n";
}

} // namespace dt
