#include "common/pending_file.h"

#include "common/same_file.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"
#include "common/write_all.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Text is handed to the temporary in pieces of about this size.
constexpr std::size_t kFlushSize = 64 * 1024;

bool isDirectory(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string directoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Holds SIGPIPE back while a FIFO is written, so that a reader that went away is a failed write
// ("Broken pipe") reported like any other rather than the end of the process.
class BrokenPipeAsError {
public:
    BrokenPipeAsError() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::sigprocmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    BrokenPipeAsError(const BrokenPipeAsError &) = delete;
    BrokenPipeAsError &operator=(const BrokenPipeAsError &) = delete;
    ~BrokenPipeAsError() {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const struct timespec noWait {};
            ::sigtimedwait(&pipe_, nullptr, &noWait);
        }
        ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

} // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
    struct stat older {};
    const bool exists = ::stat(path_.c_str(), &older) == 0;
    // A device, FIFO or socket cannot be replaced by a file without losing what it is.
    if (exists && !S_ISREG(older.st_mode) && !S_ISDIR(older.st_mode)) {
        inPlace_ = true;
        if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
            fail(errno);
        return;
    }
    if (const int error = followLinks(path_, target_)) {
        fail(error);
        return;
    }
    struct stat target {};
    const bool regular = exists && S_ISREG(older.st_mode);
    if (regular && (::stat(target_.c_str(), &target) != 0 || target.st_dev != older.st_dev ||
                    target.st_ino != older.st_ino)) {
        // A file reached through a link that does not name it (an open file's entry under
        // /proc whose name is gone): rewrite it where it is.
        inPlace_ = true;
        return;
    }
    temporary_ = std::make_unique<TemporaryFile>(directoryOf(target_));
    if (!temporary_->ok()) {
        fail(temporary_->error());
        return;
    }
    if (regular) {
        replaces_ = true;
        olderOwner_ = older.st_uid;
        olderGroup_ = older.st_gid;
        finalMode_ = older.st_mode & 07777;
    } else {
        finalMode_ = creationMode(0666);
    }
}

PendingFile::~PendingFile() = default;

bool PendingFile::fail(int error) {
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
    return false;
}

void PendingFile::giveFinalModeAndOwner() {
    // The new file stands in for the older one: same owner and group where this process may
    // give them (a failure leaves its own), then the same mode. Set after the last write, which
    // would clear set-id bits again, and after the owner, whose change clears them too.
    const int fd = temporary_->fd();
    if (replaces_ && (olderOwner_ != ::geteuid() || olderGroup_ != ::getegid()))
        if (::fchown(fd, olderOwner_, olderGroup_) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), olderGroup_);
    if (::fchmod(fd, finalMode_) != 0)
        fail(errno);
}

bool PendingFile::flush() {
    if (!writeAll(temporary_->fd(), buffer_))
        return fail(errno);
    buffer_.clear();
    return true;
}

bool PendingFile::write(std::string_view text) {
    if (!ok() || finished_)
        return fail(EBADF);
    buffer_.append(text);
    if (!inPlace_ && buffer_.size() >= kFlushSize)
        return flush();
    return true;
}

void PendingFile::writeInPlace() {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return;
    }
    {
        BrokenPipeAsError brokenPipe;
        if (!writeAll(fd, buffer_))
            fail(errno);
    }
    if (::close(fd) != 0)
        fail(errno);
}

bool PendingFile::finish() {
    if (finished_)
        return ok();
    finished_ = true;
    // An output written in place keeps its text until it is published.
    if (inPlace_)
        return ok();
    if (ok() && flush()) {
        giveFinalModeAndOwner();
        if (ok() && ::fsync(temporary_->fd()) != 0)
            fail(errno);
    }
    buffer_ = std::string();
    if (temporary_)
        if (const int error = temporary_->close())
            fail(error);
    return ok();
}

bool PendingFile::publish() {
    if (!finished_ || !ok())
        return fail(EBADF);
    if (inPlace_) {
        if (published_)
            return fail(EBADF);
        published_ = true;
        writeInPlace();
        buffer_ = std::string();
        return ok();
    }
    if (!temporary_)
        return fail(EBADF);
    if (const int error = temporary_->moveTo(target_))
        return fail(error);
    temporary_.reset();
    return true;
}

std::string PendingFile::reason() const { return errnoText(error_); }

PendingFile &PendingFiles::open(std::string path) {
    files_.push_back(std::make_unique<PendingFile>(std::move(path)));
    return *files_.back();
}

bool PendingFiles::commit() {
    failed_ = nullptr;
    for (const auto &file : files_) {
        if (!file->finish()) {
            failed_ = file.get();
            return false;
        }
    }
    // A rename cannot replace a directory: find that out before any output moves, so that the
    // outputs move all or none.
    for (const auto &file : files_) {
        if (isDirectory(file->path())) {
            file->fail(EISDIR);
            failed_ = file.get();
            return false;
        }
    }
    // Devices and FIFOs first: their writes are the ones likely to fail, and no rename has been
    // made yet when one does.
    for (bool inPlace : {true, false}) {
        for (const auto &file : files_) {
            if (file->inPlace_ == inPlace && !file->publish()) {
                failed_ = file.get();
                return false;
            }
        }
    }
    return true;
}

} // namespace orvane
