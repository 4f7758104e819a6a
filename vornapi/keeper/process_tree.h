// What a script's keeper does to the processes and descriptors it holds, in the copy of a
// process that fork makes: only system calls, and memory from mmap, so each is safe there.
#ifndef VORNAPI_KEEPER_PROCESS_TREE_H
#define VORNAPI_KEEPER_PROCESS_TREE_H

#include "vornapi/keeper/deadline.h"
#include "vornapi/keeper/process_table.h"

namespace vornapi {

// What a round of ending a process's descendants found.
enum class DescendantsRound {
    // The folder is no /proc that shows this process (none is mounted, or it is another PID
    // namespace's that does not show it), or no memory for its table: nothing was signalled.
    Unsearchable,
    // No descendant is left that may be ended: there is none, or each one left refused the
    // signal (another user's) and is given up on.
    Done,
    // Descendants were killed, or are to be reaped or looked at again: another round, once
    // they have ended, finds what they leave.
    Pending,
    // The deadline passed before the round was through.
    OutOfTime,
};

// Sends SIGKILL to every descendant of this process, however deep, that the folder `proc`
// (a /proc) shows, reading it into `table`, and stops once `deadline` has passed, looking at it
// as it reads and as it kills. Only a process found still below this one is signalled, through
// its /proc folder, so an id reused meanwhile is never hit.
DescendantsRound killDescendants(const char *proc, ProcessTable &table, Deadline &deadline);

// Closes every descriptor from `first` on: at once where the kernel can (Linux 5.9), else each
// that /proc/self/fd lists. False when neither could be done.
bool closeDescriptorsFrom(int first);

// The second way alone.
bool closeListedDescriptorsFrom(int first);

} // namespace vornapi

#endif
