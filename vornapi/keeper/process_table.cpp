#include "vornapi/keeper/process_table.h"

#include "common/descriptor.h"
#include "vornapi/keeper/numbered_entries.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vornapi {

std::optional<StatFields> parseStatLine(const char *line, std::size_t length) {
    const char *end = line + length;
    const char *at = end;
    while (at != line && at[-1] != ')')
        --at;
    // ") S " and then the parent's id: `at` is just past the last ')'.
    if (at == line || end - at < 4 || at[0] != ' ' || at[2] != ' ')
        return std::nullopt;
    const char state = at[1];
    long parent = 0;
    const char *digit = at + 3;
    for (; digit != end && *digit >= '0' && *digit <= '9'; ++digit) {
        parent = parent * 10 + (*digit - '0');
        if (parent > INT_MAX)
            return std::nullopt;
    }
    if (digit == at + 3 || (digit != end && *digit != ' '))
        return std::nullopt;
    return StatFields{state, static_cast<pid_t>(parent)};
}

std::optional<StatFields> readStat(int folder, const char *path) {
    const orvane::Descriptor stat(::openat(folder, path, O_RDONLY | O_CLOEXEC));
    // The fields wanted come early: the command's name is at most 64 bytes.
    char line[512];
    const ssize_t n = stat ? ::read(stat.get(), line, sizeof line) : -1;
    if (n <= 0)
        return std::nullopt;
    return parseStatLine(line, static_cast<std::size_t>(n));
}

// Every process's stat is read, rather than each parent's list of children
// (/proc/PID/task/TID/children): that list needs a kernel built with CONFIG_PROC_CHILDREN, and
// it names only the children that one thread forked.
bool ProcessTable::read(int proc) {
    links_.clear();
    bool mapped = true;
    ::lseek(proc, 0, SEEK_SET);
    forEachNumberedEntry(proc, [&](long pid, const char *name) {
        char path[NAME_MAX + 8];
        const std::size_t length = std::strlen(name);
        std::memcpy(path, name, length);
        std::memcpy(path + length, "/stat", sizeof "/stat");
        if (const std::optional<StatFields> fields = readStat(proc, path))
            mapped = mapped && links_.push(Link{static_cast<pid_t>(pid), fields->parent});
    });
    return mapped;
}

} // namespace vornapi
