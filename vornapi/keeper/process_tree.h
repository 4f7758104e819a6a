// What a script's keeper does to the processes and descriptors it holds, in the copy of a
// process that fork makes: only system calls, and memory from mmap, so each is safe there.
#ifndef VORNAPI_KEEPER_PROCESS_TREE_H
#define VORNAPI_KEEPER_PROCESS_TREE_H

#include "common/descriptor.h"
#include "vornapi/keeper/leftover_figures.h"
#include "vornapi/keeper/mapped_array.h"
#include "vornapi/keeper/process_table.h"

#include <sys/types.h>

namespace vornapi {

// What a round of ending a process's descendants found.
enum class DescendantsRound {
    // The folder is no /proc that shows this process (none is mounted, or it is another PID
    // namespace's that does not show it), or no memory for what it finds: nothing was signalled.
    Unsearchable,
    // No descendant is left that may be ended: there is none, or each one left refused the
    // signal (another user's) and is given up on.
    Done,
    // Descendants were killed, or are to be reaped or looked at again: another round, once
    // they have ended, finds what they leave.
    Pending,
};

// How a round finds a process's children.
enum class ChildSource {
    // The lists of its threads' children, where the kernel keeps them (vornapi/keeper/
    // child_lists.h); else the whole table.
    ListsWhereKept,
    // The whole table of processes (vornapi/keeper/process_table.h), read once a round.
    WholeTable,
};

// Ends the descendants of this process, however deep, that the folder `proc` (a /proc) shows,
// round by round. A round walks down from this process, each parent before its children, and
// stops each descendant as it finds it (SIGSTOP: a stopped process neither forks, nor frees its
// place for another's fork, nor takes the processor), so that the tree stops growing and
// competing with the walk while it is walked; then it kills each one it stopped (SIGKILL),
// children before parents, all of them, however long the round took. A process is signalled
// only through its /proc folder, the kernel's own handle of it, and only while that shows it
// below this one, so that an id reused meanwhile is never hit. What a process was forking as it
// was stopped, and what a killed one leaves, comes to this process, its reaper, for the next
// round to find.
class DescendantsEnd {
public:
    explicit DescendantsEnd(const char *proc, ChildSource source = ChildSource::ListsWhereKept)
        : procPath_(proc), source_(source) {}

    // A round: its two steps, one after the other.
    DescendantsRound round();
    // The round's first step, the walk, which stops each descendant as it finds it. False when
    // the folder is no /proc that shows this process, or when memory ran out before anything was
    // found: nothing was signalled.
    bool stopFound();
    // The round's second step: kills each process the walk stopped, however far it got; then
    // what the round found.
    DescendantsRound killStopped();
    // Whether the last round killed a process that no round before it had killed: the end
    // still makes way, rather than waiting for what was killed before to end.
    bool killedAfresh() const { return killedAfresh_; }
    // What the rounds so far took.
    LeftoverFigures figures() const;

private:
    struct Found {
        pid_t pid;
        pid_t parent;
        bool stopped;
    };

    // The walk from this process, whose /proc folder is open as `own`: stops each process found
    // and adds its children. False when memory ran out.
    bool walk(int own, bool lists);
    // Adds the children of `parent` (whose /proc folder is open as `folder`, and whose stat line
    // shows `threads` threads, 0 where not known, where the lists serve) to those found; false
    // when memory ran out.
    bool addChildren(pid_t parent, int folder, long threads, bool lists);
    // Whether `pid` is among the first `sorted` of those killed, the earlier rounds' in order.
    bool killedBefore(pid_t pid, std::size_t sorted) const;

    const char *procPath_;
    ChildSource source_;
    // The /proc of this round, and this process's id there.
    orvane::Descriptor proc_;
    pid_t self_ = -1;
    // Whether the walk went through the whole tree (it stops short when memory runs out).
    bool walked_ = false;
    ProcessTable table_;
    // This round's descendants, in the order found: each parent before its children.
    MappedArray<Found> found_;
    // Every process killed in a round so far, in order of id.
    MappedArray<pid_t> killed_;
    bool pending_ = false;
    bool killedAfresh_ = false;
    long killingRounds_ = 0;
    long walks_ = 0;
};

// Closes every descriptor from `first` on: at once where the kernel can (Linux 5.9), else each
// that /proc/self/fd lists. False when neither could be done.
bool closeDescriptorsFrom(int first);

// The second way alone.
bool closeListedDescriptorsFrom(int first);

} // namespace vornapi

#endif
