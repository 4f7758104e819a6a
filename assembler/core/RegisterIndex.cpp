/*
 * Numbers register names by first appearance and keeps, under each number, the tables that hold
 * the name.
 */
#include "assembler/core/RegisterIndex.h"

namespace zorp {

void RegisterIndex::add(std::string_view name, std::size_t table, std::size_t resource) {
    auto found = byName_.find(name);
    if (found == byName_.end()) {
        const std::string &kept = names_.emplace_back(name);
        found = byName_.emplace(kept, RegisterNumber(tables_.size())).first;
        tables_.emplace_back();
    }
    std::vector<InTable> &inTables = tables_[std::size_t(found->second)];
    // Tables come in increasing order, so a repeat of this table can only be the last entry.
    if (inTables.empty() || inTables.back().table != int32_t(table))
        inTables.push_back({int32_t(table), int32_t(resource)});
}

RegisterNumber RegisterIndex::number(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNoRegister : it->second;
}

} // namespace zorp
