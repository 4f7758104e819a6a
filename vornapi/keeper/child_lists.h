// A process's children as the kernel lists them for each of its threads
// (/proc/PID/task/TID/children, in a kernel built with CONFIG_PROC_CHILDREN): a thread lists the
// children it forked and those it adopted, so the lists of all of a process's threads name all of
// its children, and reading them costs what the process's own children cost, not what every
// process of the machine does. Read with system calls alone and buffers on the stack, so that a
// script's keeper (a copy of the caller that fork made) may read them.
#ifndef VORNAPI_KEEPER_CHILD_LISTS_H
#define VORNAPI_KEEPER_CHILD_LISTS_H

#include "common/descriptor.h"
#include "vornapi/keeper/decimal_name.h"
#include "vornapi/keeper/numbered_entries.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace vornapi {

// Whether the kernel keeps the lists: that of the thread `self` of the process `self`, in the
// /proc open as `proc`, is there.
bool childListsKept(int proc, pid_t self);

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
        char id[16];
        decimalName(pid, id);
        const std::size_t length = std::strlen(id);
        std::memcpy(path, "task/", 5);
        std::memcpy(path + 5, id, length);
        std::memcpy(path + 5 + length, "/children", sizeof "/children");
        return forEachChildOfList(process, path, visit);
    }
    const orvane::Descriptor tasks(::openat(process, "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!tasks)
        return true;
    bool going = true;
    forEachNumberedEntry(tasks.get(), [&](long, const char *thread) {
        const std::size_t length = std::strlen(thread);
        if (length > 16)
            return true;
        std::memcpy(path, thread, length);
        std::memcpy(path + length, "/children", sizeof "/children");
        going = forEachChildOfList(tasks.get(), path, visit);
        return going;
    });
    return going;
}

} // namespace vornapi

#endif
