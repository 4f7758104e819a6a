// The ArchC model (--archc): NICK.ac and NICK_isa.ac, the latter merged with a template.
#ifndef ORVANE_COMPILERGEN_ARCHCWRITER_H
#define ORVANE_COMPILERGEN_ARCHCWRITER_H

#include <string>

class insn_t;

namespace qg {

class ProcessorDescription;
struct ArchcTemplate;

class ArchcWriter {
public:
    explicit ArchcWriter(ProcessorDescription &description) : description_(description) {}
    // Writes both files into `directory` (the current one for the program), together or not
    // at all: a refused or failing run leaves the older files as they were.
    void write(const std::string &templatePath, const std::string &directory = ".");

private:
    std::string architecture_text() const;
    std::string isa_text(const ArchcTemplate &tmpl) const;
    // The set_asm and set_decoder lines of one instruction.
    std::string instruction_lines(const insn_t &insn, const ArchcTemplate &tmpl) const;

    ProcessorDescription &description_;
};

} // namespace qg

#endif
