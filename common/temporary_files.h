// Temporary files a program creates beside its outputs: short unique names that fit beside any
// legal file name, and removal of every one still present when SIGINT, SIGTERM or SIGHUP ends
// the process.
#ifndef ORVANE_COMMON_TEMPORARY_FILES_H
#define ORVANE_COMMON_TEMPORARY_FILES_H

#include <string>

namespace orvane {

namespace detail {
struct TemporaryName;
}

// A new empty file in `directory` ("" or ending in '/') with a short unique name, created
// exclusively with mode 0666 less the umask and registered for removal on those signals. The
// file is removed when this object goes unless it was moved to its final name.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &directory);
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile();

    // False when the file could not be made; error() says why.
    bool ok() const { return name_ != nullptr; }
    int error() const { return error_; }
    const std::string &path() const { return path_; }
    // The descriptor open for writing, -1 once closed.
    int fd() const { return fd_; }
    // Closes the descriptor; the file and its name stay. 0, or the errno of the failure.
    int close();
    // Closes and renames the file to `target`; from then on it is no longer temporary.
    // 0, or the errno of the failure (the file then stays temporary).
    int moveTo(const std::string &target);

private:
    std::string path_;
    detail::TemporaryName *name_ = nullptr;
    int fd_ = -1;
    int error_ = 0;
};

} // namespace orvane

#endif
