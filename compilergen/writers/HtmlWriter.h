// The XHTML instruction reference (--html).
#ifndef ORVANE_COMPILERGEN_HTMLWRITER_H
#define ORVANE_COMPILERGEN_HTMLWRITER_H

#include <string>

class insn_t;

namespace qg {

class ProcessorDescription;

class HtmlWriter {
public:
    explicit HtmlWriter(ProcessorDescription &description) : description_(description) {}
    void write();
    void write_head(std::string &out);
    void write_foot(std::string &out);

private:
    // The page's sections in order: processor, register types, banks and groups, the table of
    // instructions, then one section per instruction with its table of fields.
    void write_misc_information(std::string &out);
    void write_register_types(std::string &out);
    void write_register_banks(std::string &out);
    void write_register_groups(std::string &out);
    void write_instruction_table(std::string &out);
    void write_instruction(const insn_t &insn, std::string &out);
    void write_instruction_fields(const insn_t &insn, std::string &out);

    ProcessorDescription &description_;
};

// The text with & < > " ' written as character references.
std::string escape_markup(const std::string &text);

} // namespace qg

#endif
