// The binutils fragments (--binutils) and the behaviour skeletons (--behavior-template).
#ifndef ORVANE_COMPILERGEN_BINUTILSWRITER_H
#define ORVANE_COMPILERGEN_BINUTILSWRITER_H

#include "compilergen/writers/M4Texts.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qg {

class ProcessorDescription;

class BinutilsWriter {
public:
    explicit BinutilsWriter(ProcessorDescription &description);

    void write_includes();
    void write_insn_id();
    void write_field_type();
    void write_register_bank_info();
    void write_register_group();
    void write_gdb_regnum();
    void write_insn_info();
    void write_insn_decoding_order();
    void write_insn_exec();
    // Last: writes the sections to standard output, or nothing when m4 would not copy a text
    // that the description puts into them (each is reported).
    void finish();
    void write_behavior_template();

    // The behaviour file with an init line behind the brace that opens each behaviour.
    static std::string merge_behaviors(const std::string &text);
    // The one spelling of an instruction in C names: its behaviour, its execution function,
    // its init macro and its enumerator (the mnemonic as an identifier, in upper case).
    static std::string instruction_name(const std::string &mnemonic);

private:
    // A one-line definition; `checked` is its text but for what the writer itself puts there
    // for m4 to read.
    void define_line(const std::string &name, const std::string &text, const std::string &checked);
    // A definition of whole lines.
    void define(const std::string &name, const std::string &body);
    void error(const std::string &message);

    ProcessorDescription &description_;
    std::unordered_map<std::string, int64_t> registerWidths_;
    const std::string lq_ = "<<<<";
    const std::string rq_ = ">>>>";
    std::string stream_; // the sections, kept until finish()
    std::vector<M4Text> texts_;
};

} // namespace qg

#endif
