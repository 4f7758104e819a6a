#include "compilergen/model/SideFile.h"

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

std::string read_side_file(const std::string &path, std::string &text) {
    text.clear();
    // A FIFO or device is never opened, and one put in the file's place meanwhile is not
    // waited for.
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "not found";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return "not found";
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return "not found";
    }
    if (info.st_size > kMaxSideFileSize) {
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
