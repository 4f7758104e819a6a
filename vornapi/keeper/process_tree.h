// What a script's keeper does to the processes and descriptors it holds, in the copy of a
// process that fork makes: only system calls, and memory from mmap, so each is safe there.
#ifndef VORNAPI_KEEPER_PROCESS_TREE_H
#define VORNAPI_KEEPER_PROCESS_TREE_H

#include "common/descriptor.h"
#include "vornapi/keeper/leftover_figures.h"
#include "vornapi/keeper/mapped_array.h"
#include "vornapi/keeper/process_table.h"

#include <chrono>
#include <cstddef>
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

// How long a round goes on walking a tree that makes no progress towards standing still (no
// process found anew, none more shown stopped) before it kills what it stopped all the same. A
// process asked to stop needs the processor once to stop, which a busy machine gives it within a
// few tens of milliseconds; one that never shows stopped is held in the kernel (the parent of a
// vfork child that was stopped waits there) or by its tracer, and must not hold the round for
// longer than a call may wait.
inline constexpr std::chrono::milliseconds kSettleBound(1000);

// Ends the descendants of this process, however deep, that the folder `proc` (a /proc) shows,
// round by round. A round walks down from this process, each parent before its children, and
// stops each descendant as it finds it (SIGSTOP: a stopped process neither forks, nor frees its
// place for another's fork, nor takes the processor), so that the tree stops growing and
// competing with the walk while it is walked. A process asked to stop while it forks finishes
// the fork first, and its child may join its list after the walk has read that list: so the
// round walks the tree again, stopping what is new, until a walk finds nothing it had not found
// and each process it found showed itself stopped (or ended) before it was signalled again (one
// that refused the signal, another user's, does not count). A
// process shown stopped has finished its fork and lists its child, and stopped processes keep
// their places, so the tree can no longer grow. Only then does the round kill each one it
// stopped (SIGKILL), children before parents, all of them, however long the round took: the tree
// ends with one kill rather than refilling the places a kill frees with what was missed. After
// kSettleBound without progress, the round kills what it stopped all the same. A process is
// signalled only through its /proc folder, the kernel's own handle of it, and only while that
// shows it below this one, so that an id reused meanwhile is never hit. What a killed process
// leaves comes to this process, its reaper, for the next round to find.
class DescendantsEnd {
public:
    explicit DescendantsEnd(const char *proc, ChildSource source = ChildSource::ListsWhereKept)
        : procPath_(proc), source_(source) {}

    // A round: its two steps, one after the other.
    DescendantsRound round();
    // The round's first step, the walks, which stop each descendant as they find it, until the
    // tree is settled or kSettleBound passed without progress. False when the folder is no /proc
    // that shows this process, or when memory ran out before anything was found: nothing was
    // signalled.
    bool stopFound();
    // The round's second step: kills each process the last walk stopped, however far it got;
    // then what the round found.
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
        // Signalled by this walk.
        bool stopped;
        // Shown stopped (or ended) before this walk signalled it.
        bool shownStopped;
    };

    // A walk against the one before it in the round, counting only what it stopped.
    struct Progress {
        // Stopped by this walk, not by the one before it.
        std::size_t fresh;
        // Not shown stopped.
        std::size_t unshown;
        // Whether this walk's ids could be kept for the next walk to compare with.
        bool kept;
    };

    // The walk from this process, whose /proc folder is open as `own`: stops each process found
    // and adds its children. False when memory ran out.
    bool walk(int own, bool lists);
    // This walk's progress, and its ids kept for the next.
    Progress compareWithWalkBefore();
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
    // The last walk's descendants, in the order found: each parent before its children.
    MappedArray<Found> found_;
    // The ids the walk before it stopped, in order.
    MappedArray<pid_t> stoppedBefore_;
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
