// The table of processes that /proc shows, each with its parent, in memory that mmap gives
// rather than malloc, so that a script's keeper (a copy of the caller that fork made) may read
// it and find each process's children: the way to them where the kernel keeps no list of a
// thread's children (vornapi/keeper/child_lists.h).
#ifndef VORNAPI_KEEPER_PROCESS_TABLE_H
#define VORNAPI_KEEPER_PROCESS_TABLE_H

#include "vornapi/keeper/mapped_array.h"

#include <algorithm>
#include <cstddef>
#include <sys/types.h>

namespace vornapi {

// The processes of one reading of /proc, each with its parent, as /proc numbers them.
class ProcessTable {
public:
    // Reads every process's parent from /proc, open as `proc`, afresh, and orders the table by
    // parent. False when memory for the table could not be mapped.
    bool read(int proc);
    // Calls visit(pid) for every child of `parent` in this reading, until a visit returns false.
    template <class Visit> void forEachChild(pid_t parent, Visit visit) const;

private:
    struct Link {
        pid_t pid;
        pid_t parent;
    };
    static bool byParent(const Link &a, const Link &b) { return a.parent < b.parent; }
    // Sorted by parent once read, so each process's children are found by a binary search.
    MappedArray<Link> links_;
};

template <class Visit> void ProcessTable::forEachChild(pid_t parent, Visit visit) const {
    const auto children = std::equal_range(links_.begin(), links_.end(), Link{0, parent}, byParent);
    for (const Link *child = children.first; child != children.second; ++child)
        if (!visit(child->pid))
            return;
}

} // namespace vornapi

#endif
