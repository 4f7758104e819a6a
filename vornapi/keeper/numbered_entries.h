// The entries of a /proc folder that a number names (processes in /proc, descriptors in
// /proc/self/fd), listed with system calls alone and a buffer on the stack, so that the copy of
// a process that fork makes may list them.
#ifndef VORNAPI_KEEPER_NUMBERED_ENTRIES_H
#define VORNAPI_KEEPER_NUMBERED_ENTRIES_H

#include <climits>
#include <dirent.h>
#include <sys/types.h>

namespace vornapi {

// The number a name of /proc's consists of; -1 for any other name.
inline long numberNamed(const char *name) {
    if (*name == '\0')
        return -1;
    long value = 0;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9' || value > (LONG_MAX - 9) / 10)
            return -1;
        value = value * 10 + (*name - '0');
    }
    return value;
}

// Calls visit(number, name) for each entry of the folder open as `folder` that a number names,
// read with getdents64 a batch at a time, until a visit returns false. `folder` must stay open
// until the last batch is read.
template <class Visit> void forEachNumberedEntry(int folder, Visit visit) {
    alignas(dirent64) char entries[4096];
    for (ssize_t n; (n = ::getdents64(folder, entries, sizeof entries)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
            at += entry->d_reclen;
            if (const long number = numberNamed(entry->d_name); number >= 0)
                if (!visit(number, entry->d_name))
                    return;
        }
}

} // namespace vornapi

#endif
