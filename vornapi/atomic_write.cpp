#include "vornapi/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vornapi {

namespace {

// A new file next to the target, created exclusively with mode 0644 less the process umask;
// closes the descriptor and removes the file unless committed.
class TempFile {
public:
    explicit TempFile(const std::string &prefix) {
        for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = prefix + uniqueSuffix(attempt);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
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
    // Syncs the contents to the device and closes; false when either fails.
    bool syncAndClose() {
        const bool synced = ::fsync(fd_) == 0;
        const int rc = ::close(fd_);
        fd_ = -1;
        return synced && rc == 0;
    }
    void commit() { committed_ = true; }

private:
    static std::string uniqueSuffix(unsigned attempt) {
        static std::atomic<unsigned> counter{0};
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        char text[64];
        std::snprintf(text, sizeof text, ".%ld.%u.%lx", static_cast<long>(::getpid()),
                      counter.fetch_add(1) + attempt, static_cast<unsigned long>(now.tv_nsec));
        return text;
    }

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
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;

    const size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    TempFile temp(dir + "." + base);
    if (!temp.ok())
        return false;
    // A replaced file keeps its permission bits; a new one has the mode it was created with.
    if (exists && ::fchmod(temp.fd(), st.st_mode & 07777) != 0)
        return false;
    if (!writeAll(temp.fd(), text))
        return false;
    // The contents reach the disk before the name points at them.
    if (!temp.syncAndClose())
        return false;
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        return false;
    temp.commit();
    return true;
}

} // namespace vornapi
