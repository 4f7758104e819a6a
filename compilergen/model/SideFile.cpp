#include "compilergen/model/SideFile.h"

#include "compilergen/model/StringUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qg {
namespace {

// A side file larger than this is no hand-written source.
constexpr off_t kMaxSideFileSize = 1 << 20;
constexpr std::size_t kChunk = 1 << 16;
const char *const kRefusedSize = "refused (it must be a regular file of at most 1 MiB)";

} // namespace

std::string read_side_file(const std::string &directory, const std::string &given,
                           std::string &text) {
    text.clear();
    std::vector<std::string> parts;
    split(given, '/', parts);
    bool escapes = given.empty() || given[0] == '/';
    for (const std::string &part : parts)
        escapes = escapes || part == "..";
    if (escapes)
        return "refused (it must lie in the description's folder)";
    const std::string path = directory + "/" + given;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ELOOP)
        return "refused (it must not be a symbolic link)";
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR)
        return "unreadable (" + std::string(std::strerror(errno)) + ")";
    if (fd < 0)
        return "not found";
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxSideFileSize) {
        close(fd);
        return kRefusedSize;
    }
    // The reported size is only a hint (files of /proc report 0): read to the end, one byte
    // past the limit at most.
    std::size_t done = 0;
    int error = 0;
    while (done <= static_cast<std::size_t>(kMaxSideFileSize)) {
        if (text.size() - done < kChunk)
            text.resize(std::min(done + kChunk, static_cast<std::size_t>(kMaxSideFileSize) + 1));
        const ssize_t got = read(fd, &text[done], text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    text.resize(done);
    if (error != 0) {
        text.clear();
        return "unreadable (" + std::string(std::strerror(error)) + ")";
    }
    if (done > static_cast<std::size_t>(kMaxSideFileSize)) {
        text.clear();
        return kRefusedSize;
    }
    // m4 drops the rest of a definition from a NUL byte on.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + nul, '\n');
        text.clear();
        return "refused (a NUL byte on line " + std::to_string(line) + ")";
    }
    return "";
}

} // namespace qg
