// A process's children as the kernel lists them for each of its threads
// (/proc/PID/task/TID/children, in a kernel built with CONFIG_PROC_CHILDREN): a thread lists the
// children it forked and those it adopted, so the lists of all of a process's threads name all of
// its children, and reading them costs what the process's own children cost, not what every
// process of the machine does. Read with system calls alone and buffers on the stack, so that a
// script's keeper (a copy of the caller that fork made) may read them.
#ifndef VORNAPI_KEEPER_CHILD_LISTS_H
#define VORNAPI_KEEPER_CHILD_LISTS_H

#include "common/descriptor.h"
#include "vornapi/keeper/numbered_entries.h"

#include <climits>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace vornapi {

// "task/TID/children": the list of the thread `thread`, below its process's /proc folder.
void threadListPath(pid_t thread, char (&path)[48]);

// Whether the kernel keeps the lists: that of the main thread of the process `pid`, whose /proc
// folder is open as `process`, is there.
bool childListsKept(int process, pid_t pid);

// Calls visit(child) for each child the list `path` below the folder open as `folder` names,
// until a visit returns false; false then.
template <class Visit> bool forEachChildOfList(int folder, const char *path, Visit &visit) {
    const orvane::Descriptor list(::openat(folder, path, O_RDONLY | O_CLOEXEC));
    if (!list)
        return true;
    // Ids separated by blanks; one may be cut between two reads.
    char text[4096];
    long id = -1;
    for (ssize_t n; (n = ::read(list.get(), text, sizeof text)) > 0;)
        for (ssize_t i = 0; i < n; ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                id = (id < 0 ? 0 : id * 10) + (text[i] - '0');
                if (id > INT_MAX)
                    id = INT_MAX;
                continue;
            }
            // 0 stands for a child this /proc's PID namespace does not show.
            if (id > 0 && !visit(static_cast<pid_t>(id)))
                return false;
            id = -1;
        }
    return id <= 0 || visit(static_cast<pid_t>(id));
}

// Calls visit(child) for each child that the lists of the threads of the process `pid`, whose
// /proc folder is open as `process`, name, until a visit returns false; false then. `threads` is
// how many threads its stat line shows: the list of a process with one thread is read without
// listing its threads. A process that has ended lists none.
template <class Visit> bool forEachListedChild(int process, pid_t pid, long threads, Visit visit) {
    char path[48];
    if (threads == 1) {
        threadListPath(pid, path);
        return forEachChildOfList(process, path, visit);
    }
    const orvane::Descriptor tasks(::openat(process, "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!tasks)
        return true;
    bool going = true;
    forEachNumberedEntry(tasks.get(), [&](long thread, const char *) {
        if (thread <= 0 || thread > INT_MAX)
            return true;
        threadListPath(static_cast<pid_t>(thread), path);
        going = forEachChildOfList(process, path, visit);
        return going;
    });
    return going;
}

} // namespace vornapi

#endif
