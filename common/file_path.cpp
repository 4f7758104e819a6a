/*
 * Splits paths purely as text, without asking the file system.
 */
#include "common/file_path.h"

namespace orvane {

std::pair<std::string, std::string> splitPath(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    // The slash stays with the folder: "a/b" gives "a/" and "b", "a/" gives "a/" and "".
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string directoryOf(const std::string &path) { return splitPath(path).first; }

std::string openableFolder(const std::string &directory) {
    return directory.empty() ? "." : directory;
}

} // namespace orvane
