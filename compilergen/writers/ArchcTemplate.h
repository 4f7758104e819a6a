// The ArchC template: the operand prefixes of its first lines and the three sections of ArchC
// text that the instruction-set file takes over.
#ifndef ORVANE_COMPILERGEN_ARCHCTEMPLATE_H
#define ORVANE_COMPILERGEN_ARCHCTEMPLATE_H

#include <string>
#include <vector>

namespace qg {

struct ArchcTemplate {
    // Put in front of register and immediate operands: a single blank unless the template
    // names a word, cut to 4 characters.
    std::string register_prefix = " ";
    std::string immediate_prefix = " ";
    // Each section is the "/*" line that begins it and the lines up to the next such line,
    // without their line ends; a last line without a line end is not taken.
    std::vector<std::string> sections[3];
};

ArchcTemplate read_archc_template(const std::string &text);

} // namespace qg

#endif
