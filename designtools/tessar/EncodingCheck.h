// The encodings that tessar writes, held to what the generator reads: every value of an opcode
// or reserved field is a binary number of the field's width, and the opcodes tell every two
// instructions apart.
#ifndef ORVANE_DESIGNTOOLS_ENCODINGCHECK_H
#define ORVANE_DESIGNTOOLS_ENCODINGCHECK_H

#include "designtools/designfile/DesignRecord.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace dt {

// Whether the value is a binary number with one digit for each bit of the field.
bool fits_field(const Text &value, const rw_instruction_field &field);

// The bits that a format's opcode and reserved values fix, most significant first, with 'X'
// where no value fixes the bit; `width` bits in all.
std::string format_pattern(const rw_instr_type &format, int width);
// The opcode fields that an instruction's description gives values for, by their place in the
// two lists: the format's and the instruction's opcode fields paired first with first, where
// both start at the same bit and the format's field has a name.
std::vector<std::size_t> named_opcode_pairs(const rw_instr_type &format,
                                            const rw_instruction &instruction);

// Puts the value into the pattern at the field's bits.
void set_pattern_bits(std::string &pattern, const rw_instruction_field &field,
                      const std::string &value);

// The instructions' patterns as they are added. Two instructions are told apart when some bit
// is fixed in both and differs; add throws ToolError, naming the first instruction added before
// that no bit tells from the new one.
class OpcodePatterns {
public:
    void add(const std::string &instruction, const std::string &pattern);

private:
    // The instructions that fix the same bits, and, for each set of bits that a later
    // instruction shares with them, the first of them by their values at those bits.
    struct Group {
        std::vector<std::pair<std::size_t, std::string>> members; // index, pattern
        std::map<std::string, std::unordered_map<std::string, std::size_t>> projections;
    };
    std::vector<std::string> names_;      // by index, in the order added
    std::map<std::string, Group> groups_; // by mask: '1' where the pattern fixes the bit
};

} // namespace dt

#endif
