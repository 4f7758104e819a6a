// What a script's keeper does to the processes and descriptors it holds, in the copy of a
// process that fork makes: only system calls, no allocation, so each is safe there.
#ifndef VORNAPI_PROCESS_TREE_H
#define VORNAPI_PROCESS_TREE_H

#include <sys/types.h>

namespace vornapi {

// Sends SIGKILL to every process whose parent is `parent`, as /proc lists them. False when /proc
// cannot be read.
bool killChildrenOf(pid_t parent);

// Closes every descriptor from `first` on: at once where the kernel can (Linux 5.9), else each
// that /proc/self/fd lists. False when neither could be done.
bool closeDescriptorsFrom(int first);

// The second way alone.
bool closeListedDescriptorsFrom(int first);

} // namespace vornapi

#endif
