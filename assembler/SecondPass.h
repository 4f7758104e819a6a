// The second pass: every statement's code as binary digits, kept per section in dump lists.
#ifndef ASSEMBLER_SECONDPASS_H
#define ASSEMBLER_SECONDPASS_H

#include "assembler/DescTables.h"
#include "assembler/Program.h"
#include "assembler/Settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorp {

// Binary digits, most significant first: `fillCount` copies of `fill`, then `digits`. Wide
// data items keep their leading run compact.
struct Code {
    uint64_t fillCount = 0;
    char fill = '0';
    std::string digits;
    uint64_t size() const { return fillCount + digits.size(); }
    char at(uint64_t i) const { return i < fillCount ? fill : digits[i - fillCount]; }
    std::string text() const { return std::string(fillCount, fill) + digits; }
};

struct DumpList;

struct Dump {
    int line = 0;
    uint64_t lc = 0;
    uint32_t addrWidth = 16;
    StatementKind kind = kInsnStatement;
    Code code;          // none for padding
    uint64_t count = 0; // padding
    const DumpList *list = nullptr;
    std::string locationDigits() const;
};

struct DumpList {
    const Section *section = nullptr;
    std::vector<Dump> dumps;
};

// Encodes every statement; a fault ends the pass with an AsmError.
std::vector<DumpList> makeDumpLists(const DescTables &tables, Program &program,
                                    const Settings &settings);

} // namespace zorp

#endif
