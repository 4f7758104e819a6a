/*
 * Reads the parent of each process that /proc lists, and sorts the pairs for the binary search in
 * forEachChild().
 */
#include "vornapi/keeper/process_table.h"

#include "vornapi/keeper/numbered_entries.h"
#include "vornapi/keeper/stat_line.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace vornapi {

bool ProcessTable::read(int proc) {
    links_.clear();
    bool mapped = true;
    ::lseek(proc, 0, SEEK_SET);
    forEachNumberedEntry(proc, [&](long pid, const char *name) {
        char path[NAME_MAX + 8];
        const std::size_t length = std::strlen(name);
        std::memcpy(path, name, length);
        std::memcpy(path + length, "/stat", sizeof "/stat");
        // A process whose stat line cannot be read, such as one that ended meanwhile, is left out;
        // only a failed push stops the listing.
        if (const std::optional<StatFields> fields = readStat(proc, path))
            mapped = mapped && links_.push(Link{static_cast<pid_t>(pid), fields->parent});
        return mapped;
    });
    std::sort(links_.begin(), links_.end(), byParent);
    return mapped;
}

} // namespace vornapi
