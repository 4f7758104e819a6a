// Refusing an output that would land on one of the run's inputs.
#ifndef ORVANE_COMMON_SAME_FILE_H
#define ORVANE_COMMON_SAME_FILE_H

#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace orvane {

// True when both statuses are of one file: the same device and inode.
inline bool sameEntry(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when both paths exist and name one file (same device and inode, links followed).
bool sameFile(const std::string &a, const std::string &b);

// The first (output, input) pair that names one file, checked in the order given.
std::optional<std::pair<std::string, std::string>>
findOutputOnInput(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs);

// True when writing `output` would replace or create the file `entry`: both name one file, or
// `entry` does not exist and `output`, its links followed, names a file of the same name in
// the same folder.
bool landsOnEntry(const std::string &output, const std::string &entry);

} // namespace orvane

#endif
