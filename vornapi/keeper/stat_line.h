// What a process's /proc/PID/stat line tells of its place in the tree, read with system calls
// alone, so that a script's keeper (a copy of the caller that fork made) may read it.
#ifndef VORNAPI_KEEPER_STAT_LINE_H
#define VORNAPI_KEEPER_STAT_LINE_H

#include <cstddef>
#include <optional>
#include <sys/types.h>

namespace vornapi {

// What a /proc/PID/stat line tells of a process's place in the tree.
struct StatFields {
    char state;
    pid_t parent;
    // The number of its threads; 0 where the line does not tell it.
    long threads;
};

// The state, parent and number of threads from a stat line "PID (COMM) STATE PPID ...": COMM may
// hold any character, blanks, digits and ')' included, so the last ')' of the line ends it.
// nullopt for a line cut short or malformed before the parent's id ends.
std::optional<StatFields> parseStatLine(const char *line, std::size_t length);

// The stat line of `path` below the folder open as `folder`, parsed; nullopt when it cannot be
// read (the process has ended).
std::optional<StatFields> readStat(int folder, const char *path);

} // namespace vornapi

#endif
