#include "vornapi/process_tree.h"

#include "common/descriptor.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vornapi {

namespace {

// The number a name of /proc's consists of; -1 for any other name.
long numberNamed(const char *name) {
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

// Calls visit(number) for each entry of the folder open as `folder` that a number names, read
// with getdents64 into a buffer on the stack.
template <class Visit> void forEachNumberedEntry(int folder, Visit visit) {
    alignas(dirent64) char entries[4096];
    for (ssize_t n; (n = ::getdents64(folder, entries, sizeof entries)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
            at += entry->d_reclen;
            if (const long number = numberNamed(entry->d_name); number >= 0)
                visit(number, entry->d_name);
        }
}

// The parent of the process whose /proc folder is `name`, from its stat line "PID (COMM) STATE
// PPID ..." (COMM may hold any character, so the last ')' ends it); -1 when it cannot be read.
pid_t parentNamed(int proc, const char *name) {
    char path[NAME_MAX + 8];
    const std::size_t length = std::strlen(name);
    std::memcpy(path, name, length);
    std::memcpy(path + length, "/stat", sizeof "/stat");
    const orvane::Descriptor stat(::openat(proc, path, O_RDONLY | O_CLOEXEC));
    char line[512];
    const ssize_t n = stat ? ::read(stat.get(), line, sizeof line - 1) : -1;
    if (n <= 0)
        return -1;
    line[n] = '\0';
    const char *at = std::strrchr(line, ')');
    // ") S " and then the parent's id.
    if (!at || at + 4 >= line + n)
        return -1;
    long parent = 0;
    for (at += 4; *at >= '0' && *at <= '9'; ++at)
        parent = parent * 10 + (*at - '0');
    return static_cast<pid_t>(parent);
}

} // namespace

bool killChildrenOf(pid_t parent) {
    const orvane::Descriptor proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc)
        return false;
    forEachNumberedEntry(proc.get(), [&](long pid, const char *name) {
        if (parentNamed(proc.get(), name) == parent)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    });
    return true;
}

bool closeDescriptorsFrom(int first) {
    return ::close_range(static_cast<unsigned>(first), ~0U, 0) == 0 ||
           closeListedDescriptorsFrom(first);
}

bool closeListedDescriptorsFrom(int first) {
    const orvane::Descriptor listing(::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return false;
    forEachNumberedEntry(listing.get(), [&](long fd, const char *) {
        if (fd >= first && fd != listing.get())
            ::close(static_cast<int>(fd));
    });
    return true;
}

} // namespace vornapi
