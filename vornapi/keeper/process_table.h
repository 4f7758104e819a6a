// The table of processes that /proc shows, each with its parent, in memory that mmap gives
// rather than malloc, so that a script's keeper (a copy of the caller that fork made) may read
// it and walk the tree of its descendants.
#ifndef VORNAPI_KEEPER_PROCESS_TABLE_H
#define VORNAPI_KEEPER_PROCESS_TABLE_H

#include "vornapi/keeper/deadline.h"
#include "vornapi/keeper/mapped_array.h"

#include <algorithm>
#include <cstddef>
#include <sys/types.h>

namespace vornapi {

// The processes of one reading of /proc, each with its parent, as /proc numbers them.
class ProcessTable {
public:
    // Reads every process's parent from /proc, open as `proc`, afresh, and orders the table by
    // parent for the walk; stops, the table cut short, once `deadline` has passed. False when
    // memory for the table could not be mapped.
    bool read(int proc, Deadline &deadline);
    // Calls visit(pid, parent) for every descendant of `ancestor` in this reading, each parent
    // before its children, until a visit returns false. False when memory for the walk could
    // not be mapped.
    template <class Visit> bool forEachDescendant(pid_t ancestor, Visit visit);

private:
    struct Link {
        pid_t pid;
        pid_t parent;
    };
    static bool byParent(const Link &a, const Link &b) { return a.parent < b.parent; }
    // Sorted by parent once read, so each process's children are found by a binary search.
    MappedArray<Link> links_;
    MappedArray<pid_t> queue_;
};

template <class Visit> bool ProcessTable::forEachDescendant(pid_t ancestor, Visit visit) {
    queue_.clear();
    if (!queue_.push(ancestor))
        return false;
    // A reading taken while ids were reused may show a cycle: no process is visited more often
    // than the table has entries.
    for (std::size_t next = 0; next < queue_.size() && queue_.size() <= links_.size(); ++next) {
        const pid_t parent = queue_[next];
        const auto children =
            std::equal_range(links_.begin(), links_.end(), Link{0, parent}, byParent);
        for (const Link *child = children.first; child != children.second; ++child) {
            if (!queue_.push(child->pid))
                return false;
            if (!visit(child->pid, parent))
                return true;
        }
    }
    return true;
}

} // namespace vornapi

#endif
