/*
 * Groups instructions into numbered formats by the length, type and subtype of their fields, in
 * field order; field names play no part in the match. Adding an instruction looks up its key and,
 * on a miss, creates the next format, so numbers run from 0 in order of first appearance. The
 * field copies, the prefixed names and the key index must grow together, because one number serves
 * them all.
 */
#include "compilergen/model/InstructionFormatTable.h"

namespace qg {

namespace {

// Control characters cannot stand in XML text, so they separate the parts unambiguously.
std::string signature(const insn_t &insn) {
    std::string key;
    for (const field_t &field : insn.field()) {
        key += std::to_string(field.length());
        key += '\x1f';
        key += std::string(field.type());
        key += '\x1f';
        key += std::string(field.subtype());
        key += '\x1e';
    }
    return key;
}

} // namespace

int InstructionFormatTable::find_format(const insn_t &insn) const {
    const auto found = bySignature_.find(signature(insn));
    return found == bySignature_.end() ? -1 : found->second;
}

void InstructionFormatTable::add_instruction(const insn_t &insn) {
    int k = find_format(insn);
    if (k < 0) {
        k = format_count();
        const std::string prefix = "type" + std::to_string(k) + "_";
        std::vector<std::unique_ptr<field_t>> copies;
        std::vector<std::string> names;
        for (const field_t &field : insn.field()) {
            auto copy = std::make_unique<field_t>(static_cast<const std::string &>(field),
                                                  field.type(), field.length());
            copy->subtype(field.subtype());
            copies.push_back(std::move(copy));
            names.push_back(prefix + static_cast<const std::string &>(field));
        }
        bySignature_.emplace(signature(insn), k);
        formats_.push_back(std::move(copies));
        names_.push_back(std::move(names));
    }
    // Keeps the address, not a copy, so the instruction must outlive the table and stay in place.
    instructions_.emplace_back(&insn, k);
}

std::string InstructionFormatTable::format_field_name(int k, const std::string &field) const {
    const std::string wanted = "type" + std::to_string(k) + "_" + field;
    // The index is unchecked, so k must name an existing format, not the -1 of a failed lookup.
    for (const std::string &name : names_[k])
        if (name == wanted)
            return name;
    return "";
}

void InstructionFormatTable::format_instructions(int k,
                                                 std::vector<const insn_t *> &instructions) const {
    for (const auto &entry : instructions_)
        if (entry.second == k)
            instructions.push_back(entry.first);
}

} // namespace qg
