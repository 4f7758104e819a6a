// The register names of all resource tables, each numbered once, with the tables that hold
// each name: a source register is looked up once by its name, and its place in a table by
// number.
#ifndef ASSEMBLER_REGISTERINDEX_H
#define ASSEMBLER_REGISTERINDEX_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorp {

using RegisterNumber = int32_t;
constexpr RegisterNumber kNoRegister = -1; // a name that no table has

class RegisterIndex {
public:
    // Enters resource `resource` of table `table` under `name`. Tables come in increasing
    // order; of one name in one table, the first resource entered stays.
    void add(std::string_view name, std::size_t table, std::size_t resource);
    RegisterNumber number(std::string_view name) const;
    // The resource of register `reg` in table `table`, or -1 when the table lacks it. Inline,
    // as each register operand of a program is looked up twice: most names stand in a few
    // tables, whose list a scan passes fastest; a long list is first halved down to the table.
    int32_t resourceIn(RegisterNumber reg, std::size_t table) const {
        const std::vector<InTable> &inTables = tables_[std::size_t(reg)];
        const int32_t wanted = int32_t(table);
        auto at = inTables.begin();
        if (inTables.size() > kScannedTables)
            at = std::lower_bound(at, inTables.end(), wanted,
                                  [](const InTable &entry, int32_t t) { return entry.table < t; });
        for (; at != inTables.end(); ++at)
            if (at->table >= wanted)
                return at->table == wanted ? at->resource : -1;
        return -1;
    }

private:
    static constexpr std::size_t kScannedTables = 8;
    struct InTable {
        int32_t table;
        int32_t resource;
    };
    // Names, each once; the index's keys view them (a deque never moves its items).
    std::deque<std::string> names_;
    std::unordered_map<std::string_view, RegisterNumber> byName_;
    // By register number: only the tables that hold the name, in table order. A name in few
    // of many tables takes as little room as the few.
    std::vector<std::vector<InTable>> tables_;
};

} // namespace zorp

#endif
