// One entry per output mode: each builds the mode's writer over a loaded description and
// writes the mode's output. Errors are recorded in the description (has_error).
#ifndef ORVANE_COMPILERGEN_GENERATORS_H
#define ORVANE_COMPILERGEN_GENERATORS_H

#include <string>

namespace qg {

class ProcessorDescription;

// The GCC back-end stream on the description's output.
void generate_compiler(ProcessorDescription &description);
// NICK.ac and NICK_isa.ac in `directory`, the latter merged with the template.
void generate_archc(ProcessorDescription &description, const std::string &templatePath,
                    const std::string &directory = ".");
// The binutils fragments on the description's output.
void generate_binutils(ProcessorDescription &description);
// The XHTML instruction reference on the description's output.
void generate_html(ProcessorDescription &description);
// The behaviour skeletons on the description's output.
void generate_behavior_template(ProcessorDescription &description);

} // namespace qg

#endif
