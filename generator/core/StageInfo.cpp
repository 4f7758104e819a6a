/*
 * Keeps the pipeline stages in one heap array owned by the table, numbered from 1 outside and
 * stored from 0. Both constructors obtain the array from makeEntries, assignment builds on the
 * copy constructor, and set writes through get, so it shares get's range test.
 */
#include "generator/core/StageInfo.h"

#include "generator/core/RunTimeError.h"

#include <new>

namespace Plg {

namespace {

// A count of zero or less gives no array; count_ is then 0 and get refuses every index.
std::unique_ptr<StageInfo[]> makeEntries(int count) {
    if (count <= 0)
        return nullptr;
    StageInfo *entries = new (std::nothrow) StageInfo[count];
    if (!entries)
        throw MemoryError();
    return std::unique_ptr<StageInfo[]>(entries);
}

} // namespace

StageInfoTable::StageInfoTable(int count)
    : entries_(makeEntries(count)), count_(count < 0 ? 0 : count) {}

StageInfoTable::StageInfoTable(const StageInfoTable &other)
    : entries_(makeEntries(other.count_)), count_(other.count_) {
    for (int i = 0; i < count_; ++i)
        entries_[i] = other.entries_[i];
}

StageInfoTable &StageInfoTable::operator=(const StageInfoTable &other) {
    if (this != &other) {
        // The copy is complete before this table changes, so a MemoryError leaves the old entries
        // in place.
        StageInfoTable copy(other);
        entries_ = std::move(copy.entries_);
        count_ = copy.count_;
    }
    return *this;
}

StageInfo *StageInfoTable::get(int i) { return i < 1 || i > count_ ? nullptr : &entries_[i - 1]; }

const StageInfo *StageInfoTable::get(int i) const {
    return i < 1 || i > count_ ? nullptr : &entries_[i - 1];
}

void StageInfoTable::set(int i, const StageInfo &info) {
    if (StageInfo *entry = get(i))
        *entry = info;
}

} // namespace Plg
