#include "vornapi/atomic_write.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornapi {

namespace {

// Closes the descriptor and removes the temporary file unless committed.
class TempFile {
public:
    explicit TempFile(std::string pattern) : path_(std::move(pattern)) {
        fd_ = mkstemp(path_.data());
        created_ = fd_ >= 0;
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !committed_)
            ::unlink(path_.c_str());
    }

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string &path() const { return path_; }
    bool close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }
    void commit() { committed_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

bool writeAll(int fd, std::string_view text) {
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string resolveLink(const std::string &path) {
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

} // namespace

bool atomicWriteFile(const std::string &path, std::string_view text) {
    const std::string target = resolveLink(path);
    mode_t mode = 0644;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    const size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    TempFile temp(dir + "." + base + ".XXXXXX");
    if (!temp.ok())
        return false;
    if (::fchmod(temp.fd(), mode) != 0)
        return false;
    if (!writeAll(temp.fd(), text))
        return false;
    if (!temp.close())
        return false;
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        return false;
    temp.commit();
    return true;
}

} // namespace vornapi
