#include "common/same_file.h"

#include <sys/stat.h>

namespace orvane {

bool sameFile(const std::string &a, const std::string &b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::pair<std::string, std::string>>
findOutputOnInput(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs) {
    for (const std::string &output : outputs)
        for (const std::string &input : inputs)
            if (sameFile(output, input))
                return std::make_pair(output, input);
    return std::nullopt;
}

} // namespace orvane
