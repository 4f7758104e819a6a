/*
 * Builds bit patterns for instruction encodings and refuses an instruction that the fixed bits
 * cannot tell from an earlier one. Patterns are strings of '0', '1' and 'X' with the highest bit
 * first. format_pattern fills in what the format fixes, set_pattern_bits can add further values,
 * and OpcodePatterns compares the results, which must all have the same length.
 */
#include "designtools/tessar/EncodingCheck.h"

#include "common/tool_error.h"

#include <algorithm>

namespace dt {
namespace {

// Marks the fixed bits: "X01X" gives "0110".
std::string maskOf(const std::string &pattern) {
    std::string mask(pattern.size(), '0');
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != 'X')
            mask[i] = '1';
    return mask;
}

// The pattern's bits where the mask holds '1'.
std::string project(const std::string &pattern, const std::string &mask) {
    std::string bits;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i] == '1')
            bits += pattern[i];
    return bits;
}

std::string shared(const std::string &a, const std::string &b) {
    std::string mask(a.size(), '0');
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] == '1' && b[i] == '1')
            mask[i] = '1';
    return mask;
}

} // namespace

// Bits 31 to 26 need exactly six digits. A field whose msb lies below its lsb has a width of 0 or
// less, so no value fits it.
bool fits_field(const Text &value, const rw_instruction_field &field) {
    const long width = static_cast<long>(field.msb) - field.lsb + 1;
    return value && !value->empty() && value->find_first_not_of("01") == std::string::npos &&
           static_cast<long>(value->size()) == width;
}

std::vector<std::size_t> named_opcode_pairs(const rw_instr_type &format,
                                            const rw_instruction &instruction) {
    std::vector<std::size_t> pairs;
    const std::size_t count = std::min(format.opcode.size(), instruction.opcode.size());
    for (std::size_t i = 0; i < count; ++i)
        if (format.opcode[i].msb == instruction.opcode[i].msb && format.opcode[i].name)
            pairs.push_back(i);
    return pairs;
}

// Bit 0 is the last character, so in a 32-bit pattern bit 31 has index 0. Digits beyond the field
// are dropped, a short value leaves the field's low bits as they were, and a bit outside the
// pattern uses up its digit without writing.
void set_pattern_bits(std::string &pattern, const rw_instruction_field &field,
                      const std::string &value) {
    const int width = static_cast<int>(pattern.size());
    int bit = field.msb;
    for (char c : value) {
        if (bit < field.lsb)
            break;
        if (bit >= 0 && bit < width)
            pattern[static_cast<std::size_t>(width - 1 - bit)] = c;
        --bit;
    }
}

// Named opcode fields stay 'X' here, as their values differ by instruction. Reserved values are
// set last and win where fields overlap.
std::string format_pattern(const rw_instr_type &format, int width) {
    std::string pattern(static_cast<std::size_t>(width > 0 ? width : 0), 'X');
    for (const rw_instruction_field &field : format.opcode)
        if (!field.name && field.binary)
            set_pattern_bits(pattern, field, *field.binary);
    for (const rw_instruction_field &field : format.reserved)
        if (field.binary)
            set_pattern_bits(pattern, field, *field.binary);
    return pattern;
}

void OpcodePatterns::add(const std::string &instruction, const std::string &pattern) {
    const std::string mask = maskOf(pattern);
    // Of the instructions added before that no bit tells from this one, the first.
    std::size_t first = names_.size();
    // Grouping by mask needs one lookup per distinct mask instead of one per earlier instruction.
    // "00XX" and "0X1X" share only the top bit and agree there, so they clash; "1X1X" differs in
    // it and passes. Patterns with no fixed bit in common also clash.
    for (auto &[groupMask, group] : groups_) {
        const std::string common = shared(groupMask, mask);
        auto [projection, made] = group.projections.try_emplace(common);
        // The table for a shared mask is built on first use. Members stand in the order added and
        // emplace keeps an existing entry, so each value maps to the earliest instruction.
        if (made)
            for (const auto &[index, bits] : group.members)
                projection->second.emplace(project(bits, common), index);
        const auto same = projection->second.find(project(pattern, common));
        if (same != projection->second.end() && same->second < first)
            first = same->second;
    }
    if (first < names_.size())
        throw orvane::ToolError(
            orvane::format("error: The opcodes cannot distinguish instruction %s from %s.\n",
                           names_[first].c_str(), instruction.c_str()),
            1);
    const std::size_t index = names_.size();
    names_.push_back(instruction);
    Group &group = groups_[mask];
    group.members.emplace_back(index, pattern);
    // Tables already built are not filled from `members` again, so the new instruction has to be
    // entered in each of them.
    for (auto &[common, values] : group.projections)
        values.emplace(project(pattern, common), index);
}

} // namespace dt
