/*
 * Runs the writer that belongs to each output mode. Each function makes a temporary writer over
 * the caller's description and drops it once the output is done, so results and errors outlive the
 * call only through the description and the files written. Most of the work lies in the writers;
 * what is fixed here is which steps run and in what order.
 */
#include "compilergen/writers/Generators.h"

#include "compilergen/writers/ArchcWriter.h"
#include "compilergen/writers/BinutilsWriter.h"
#include "compilergen/writers/GccBackEndWriter.h"
#include "compilergen/writers/HtmlWriter.h"

namespace qg {

void generate_compiler(ProcessorDescription &description) {
    GccBackEndWriter(description).generate();
}

void generate_archc(ProcessorDescription &description, const std::string &templatePath,
                    const std::string &directory) {
    ArchcWriter(description).write(templatePath, directory);
}

void generate_binutils(ProcessorDescription &description) {
    // One writer object serves the whole series, and finish() has to stay the last call on it.
    BinutilsWriter binutils(description);
    binutils.write_includes();
    binutils.write_insn_id();
    binutils.write_field_type();
    binutils.write_register_bank_info();
    binutils.write_register_group();
    binutils.write_gdb_regnum();
    binutils.write_insn_info();
    binutils.write_insn_decoding_order();
    binutils.write_insn_exec();
    binutils.finish();
}

void generate_html(ProcessorDescription &description) { HtmlWriter(description).write(); }

// Shares the binutils writer but runs this one step alone, without the series above or finish().
void generate_behavior_template(ProcessorDescription &description) {
    BinutilsWriter(description).write_behavior_template();
}

} // namespace qg
