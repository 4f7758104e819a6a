/*
 * Maps a word to its place in a fixed keyword table through a hash map built from that table. The
 * place is the result itself, so the table's order is part of the interface.
 */
#include "common/description_keywords.h"

#include <array>
#include <unordered_map>

namespace orvane {
namespace {

// Inserting or moving a word shifts the index of those after it. The count in the header must
// change with the list: too many words fail to compile, too few leave empty entries at the end.
constexpr std::array<std::string_view, kDescriptionKeywordCount> kKeywords = {
    "mod",
    "num_stages",
    "stage",
    "fetch_stage",
    "decode_stage",
    "exec_stage",
    "register_read_stage",
    "register_write_stage",
    "memory_read_stage",
    "memory_write_stage",
    "resource",
    "model",
    "for_simulation",
    "for_synthesis",
    "program_counter",
    "instr_memory",
    "data_memory",
    "register_file",
    "status_register",
    "instr_register",
    "flag_register",
    "plain_register",
    "mask_register",
    "design_level",
    "parameter",
    "instr_type",
    "opecode",
    "operand",
    "reserved",
    "dont_care",
    "top_module",
    "clock_port",
    "reset_port",
    "port",
    "direction",
    "in",
    "out",
    "inout",
    "connect_to",
    "internal_controller",
    "saved_pc",
    "ds_offset",
    "instruction",
    "wire",
    "null",
    "reset_interrupt",
    "nonmaskable_interrupt",
    "external_interrupt",
    "internal_interrupt",
    "cause_condition",
    "cause_condition_type",
    "decode_error",
    "instr_specific",
    "mask_condition",
    "mask_bitpos",
    "active_value",
    "catch_interrupt",
    "throw",
};

} // namespace

int descriptionKeywordIndex(std::string_view word) {
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> places;
        for (std::size_t i = 0; i < kKeywords.size(); ++i)
            places.emplace(kKeywords[i], static_cast<int>(i));
        return places;
    }();
    const auto found = index.find(word);
    // "mod" gives 0, "throw" gives 57 and "Mod" gives -1.
    return found == index.end() ? -1 : found->second;
}

} // namespace orvane
