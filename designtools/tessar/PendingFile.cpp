/*
 * Writes a file under a temporary name in the target's directory and renames it over the target on
 * commit. The constructor opens the temporary file, write may be called repeatedly, and commit
 * ends the object's use. Until commit succeeds, temporary_ holds the name that the destructor
 * removes.
 */
#include "designtools/tessar/PendingFile.h"

#include "designtools/DesignError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace dt {

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
    // The directory keeps its slash: "out/cpu.kdf" splits into "out/" and "cpu.kdf". Staying in
    // that directory keeps the rename within one file system.
    const std::size_t slash = path_.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // An exclusive create with the ordinary mode, so the process umask applies as usual.
    std::random_device random;
    // Only a name that is already taken is worth another random number; another error ends the
    // tries at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = directory + "." + base + "." + std::to_string(getpid()) + "." +
                     std::to_string(random() % 1000000);
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        throw DesignError(format("can't open: %s\n", path_.c_str()));
    }
}

PendingFile::~PendingFile() {
    if (fd_ >= 0)
        close(fd_);
    if (!temporary_.empty())
        unlink(temporary_.c_str());
}

void PendingFile::write(const std::string &text) {
    const char *data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // The system may take fewer bytes than asked, so the loop goes on from where the last call
        // stopped.
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw DesignError(format("can't write: %s\n", path_.c_str()));
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void PendingFile::commit() {
    const int fd = fd_;
    // Given up before the close, so that the destructor does not close the same descriptor again.
    fd_ = -1;
    // The data is forced to disk before the rename, so the final name does not come to stand for
    // unwritten contents. When a step fails, temporary_ is still set and the destructor removes
    // the file.
    if (fsync(fd) != 0 || close(fd) != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0)
        throw DesignError(format("can't write: %s\n", path_.c_str()));
    temporary_.clear();
}

} // namespace dt
