#include "vornapi/keeper/stat_line.h"

#include "common/descriptor.h"

#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace vornapi {

namespace {

// The number of threads, the 16th field after the parent's id, which ends at `at`; 0 where the
// line ends before it or it is no number.
long threadsFrom(const char *at, const char *end) {
    for (int field = 0; field < 16; ++field) {
        if (at == end || *at != ' ')
            return 0;
        ++at;
        if (field < 15)
            while (at != end && *at != ' ')
                ++at;
    }
    long threads = 0;
    const char *digit = at;
    for (; digit != end && *digit >= '0' && *digit <= '9' && threads <= INT_MAX; ++digit)
        threads = threads * 10 + (*digit - '0');
    return digit == at || threads > INT_MAX || (digit != end && *digit != ' ') ? 0 : threads;
}

} // namespace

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
    return StatFields{state, static_cast<pid_t>(parent), threadsFrom(digit, end)};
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

} // namespace vornapi
