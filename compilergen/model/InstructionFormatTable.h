// Instruction formats: classes of instructions whose fields agree in length, type and
// subtype. Each format keeps copies of the fields of the instruction that created it and
// names them type<k>_<field>.
#ifndef ORVANE_COMPILERGEN_MODEL_INSTRUCTIONFORMATTABLE_H
#define ORVANE_COMPILERGEN_MODEL_INSTRUCTIONFORMATTABLE_H

#include "processor.hxx"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qg {

class InstructionFormatTable {
public:
    void add_instruction(const insn_t &insn);
    int find_format(const insn_t &insn) const;
    int format_count() const { return static_cast<int>(formats_.size()); }
    const std::vector<std::unique_ptr<field_t>> &format_fields(int k) const { return formats_[k]; }
    std::string format_field_name(int k, const std::string &field) const;
    void format_instructions(int k, std::vector<const insn_t *> &instructions) const;

private:
    std::vector<std::vector<std::unique_ptr<field_t>>> formats_;
    std::vector<std::vector<std::string>> names_;
    std::vector<std::pair<const insn_t *, int>> instructions_; // in description order
    // Each format by the lengths, types and subtypes of its fields; no two formats are equal,
    // so the index finds the same format as a walk over all of them.
    std::unordered_map<std::string, int> bySignature_;
};

} // namespace qg

#endif
