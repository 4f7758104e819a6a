/*
 * Provides block memory for the arenas and long arrays, and the symbol and section tables the
 * passes fill. A symbol record sits in a bucket, which fixes listing order, and in a chain by
 * name, which serves look-ups; removal unlinks it from the chain but only flags it in the bucket.
 */
#include "assembler/core/Program.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace zorp {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

void *allocateBlock(std::size_t bytes) {
    if (bytes <= kHugePage / 2) {
        void *block = std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    // aligned_alloc is given a multiple of the alignment, so 3 MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *block = std::aligned_alloc(kHugePage, rounded);
    if (!block)
        throw std::bad_alloc();
    madvise(block, rounded, MADV_HUGEPAGE); // a hint; the block works without it
    return block;
}

void freeBlock(void *block) { std::free(block); }

Symbol *SymbolTable::add(Symbol symbol) {
    Symbol *record = &records_.emplace();
    *record = std::move(symbol);
    buckets_[bucketOf(record->name)].push_back(record);
    // The key views the stored record's name, so it is taken only after the move; arena records
    // never change address.
    Symbol *&newest = byName_[record->name];
    record->older = newest;
    newest = record;
    return record;
}

Symbol *SymbolTable::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

bool SymbolTable::removeNewest(std::string_view name) {
    auto it = byName_.find(name);
    if (it == byName_.end() || !it->second)
        return false;
    it->second->removed = true;
    // May leave a null entry for the name, which find returns as it is and add can build on.
    it->second = it->second->older;
    return true;
}

std::vector<const Symbol *> SymbolTable::inOrder() const {
    std::vector<const Symbol *> out;
    for (const auto &bucket : buckets_)
        for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
            if (!(*it)->removed)
                out.push_back(*it);
    return out;
}

Section *Program::findSection(const std::string &name) const {
    auto it = sectionIndex.find(name);
    return it == sectionIndex.end() ? nullptr : it->second;
}

Section *Program::addSection(const std::string &name, int attr) {
    // A deque keeps earlier sections in place as it grows, so the pointers in sectionIndex stay
    // valid.
    sections.emplace_back();
    Section *section = &sections.back();
    section->name = name;
    section->attr = attr;
    sectionIndex.emplace(name, section);
    return section;
}

} // namespace zorp
