// The two parts of a path: the folder that holds its last component, and that component.
#ifndef ORVANE_COMMON_FILE_PATH_H
#define ORVANE_COMMON_FILE_PATH_H

#include <string>
#include <utility>

namespace orvane {

// The folder part ("" or ending in '/') and the last component of `path`.
std::pair<std::string, std::string> splitPath(const std::string &path);

// The folder part alone: "" for a bare name, else everything up to and including the last '/'.
std::string directoryOf(const std::string &path);

// A folder part as the system takes it: "." for "".
std::string openableFolder(const std::string &directory);

} // namespace orvane

#endif
