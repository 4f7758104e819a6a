// The second pass: every statement's code as binary digits, kept per section in dump lists.
#ifndef ASSEMBLER_SECONDPASS_H
#define ASSEMBLER_SECONDPASS_H

#include "assembler/core/DescTables.h"
#include "assembler/core/Program.h"
#include "assembler/core/Settings.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zorp {

// Binary digits, most significant first: `fillCount` copies of `fill`, then the tail: the low
// `packedBits` bits of `packed` when packedBits is set, otherwise `digits` (none when null).
// Wide data items keep their leading run compact; codes of up to 64 bits need no text, which
// keeps the record of a long program's every statement small.
struct Code {
    uint64_t fillCount = 0;
    uint64_t packed = 0;
    uint32_t packedBits = 0;
    char fill = '0';
    std::unique_ptr<std::string> digits;

    uint64_t tailSize() const { return packedBits ? packedBits : digits ? digits->size() : 0; }
    uint64_t size() const { return fillCount + tailSize(); }
    char at(uint64_t i) const {
        if (i < fillCount)
            return fill;
        i -= fillCount;
        if (packedBits)
            return (packed >> (packedBits - 1 - i) & 1) ? '1' : '0';
        return (*digits)[i];
    }
    std::string text() const {
        std::string out(fillCount, fill);
        for (uint64_t i = 0; i < tailSize(); ++i)
            out += at(fillCount + i);
        return out;
    }
    // The low `bits` bits of `value` as the tail (at most 64).
    void setBits(uint64_t value, uint32_t bits) {
        packedBits = bits;
        packed = bits >= 64 ? value : value & ((uint64_t(1) << bits) - 1);
        digits.reset();
    }
    // Keeps up to 64 digits packed, longer ones as text.
    void setTail(std::string text) {
        if (text.empty() || text.size() > 64) {
            packedBits = 0;
            digits = std::make_unique<std::string>(std::move(text));
            return;
        }
        setBits(lowDigitsValue(text), uint32_t(text.size()));
    }
};

struct DumpList;

struct Dump {
    int line = 0;
    uint32_t addrWidth = 16;
    uint64_t lc = 0;
    Code code;          // none for padding
    uint64_t count = 0; // padding
    const DumpList *list = nullptr;
    StatementKind kind = kInsnStatement;
    std::string locationDigits() const;
};

struct DumpList {
    const Section *section = nullptr;
    std::vector<Dump, BlockAllocator<Dump>> dumps;
};

// Encodes every statement; a fault ends the pass with an orvane::ToolError. Location counters
// too wide for their section are reported to `warnings`.
std::vector<DumpList> makeDumpLists(const DescTables &tables, Program &program,
                                    const Settings &settings, std::ostream &warnings);

} // namespace zorp

#endif
