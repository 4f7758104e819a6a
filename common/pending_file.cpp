#include "common/pending_file.h"

#include "common/file_path.h"
#include "common/follow_links.h"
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

PendingFile::PendingFile(std::string path, const char *temporaryPrefix,
                         const std::string &temporaryLetters)
    : path_(std::move(path)) {
    const FollowedPath followed = followLinks(path_);
    if (followed.error != 0) {
        refused_ = followed.refused;
        refusedKind_ = "link";
        fail(followed.error);
        return;
    }
    target_ = followed.target;
    if (followed.descriptor >= 0) {
        // The process's own descriptor (a shell's ">> log" behind /dev/stdout): a rename would
        // take the file away from under it.
        inPlace_ = true;
        descriptor_ = followed.descriptor;
        const int flags = ::fcntl(descriptor_, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            fail(EBADF);
        return;
    }
    struct stat older {};
    const bool exists = ::stat(path_.c_str(), &older) == 0;
    if (exists && S_ISSOCK(older.st_mode)) {
        fail(ENXIO);
        return;
    }
    // A device or FIFO cannot be replaced by a file without losing what it is.
    if (exists && !S_ISREG(older.st_mode) && !S_ISDIR(older.st_mode)) {
        inPlace_ = true;
        if (S_ISFIFO(older.st_mode) && refuseShared(target_, "file"))
            return;
        if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
            fail(errno);
        return;
    }
    struct stat target {};
    const bool regular = exists && S_ISREG(older.st_mode);
    if (regular && (::stat(target_.c_str(), &target) != 0 || !sameEntry(target, older))) {
        // A file reached through a link that does not name it (another process's open file
        // under /proc whose name is gone): rewrite it where it is.
        inPlace_ = true;
        return;
    }
    if (regular) {
        if (refuseShared(target_, "file"))
            return;
        // A file its user may not write is not replaced either, as a shell redirection would
        // not write it.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            fail(errno);
            return;
        }
    }
    const auto [directory, name] = splitPath(target_);
    temporary_ = temporaryPrefix
                     ? std::make_unique<TemporaryFile>(directory, temporaryPrefix, temporaryLetters)
                     : std::make_unique<TemporaryFile>(directory);
    if (!temporary_->ok()) {
        fail(temporary_->error());
        return;
    }
    struct stat folder {};
    if (::stat(openableFolder(directory).c_str(), &folder) != 0) {
        fail(errno);
        return;
    }
    landing_ = Landing(folder.st_dev, folder.st_ino, name);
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

PendingFile &PendingFile::operator=(PendingFile &&) noexcept = default;

bool PendingFile::refuseShared(const std::string &path, const char *kind) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || !plantedInSharedFolder(path, entry))
        return false;
    refused_ = path;
    refusedKind_ = kind;
    fail(EACCES);
    return true;
}

bool PendingFile::fail(int error) {
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
    return false;
}

bool PendingFile::failWriting(int error) {
    if (error_ == 0)
        failedWriting_ = true;
    return fail(error);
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
        return failWriting(errno);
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

void PendingFile::writeToDescriptor() {
    {
        BrokenPipeAsError brokenPipe;
        if (!writeAll(descriptor_, buffer_)) {
            failWriting(errno);
            return;
        }
    }
    // A regular file ends after the text, as a replaced file would; one opened for appending
    // has only been added to.
    struct stat status {};
    const int flags = ::fcntl(descriptor_, F_GETFL);
    if (flags < 0 || (flags & O_APPEND) || ::fstat(descriptor_, &status) != 0 ||
        !S_ISREG(status.st_mode))
        return;
    const off_t end = ::lseek(descriptor_, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(descriptor_, end) != 0)
        failWriting(errno);
}

void PendingFile::writeInPlace() {
    if (descriptor_ >= 0) {
        writeToDescriptor();
        return;
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return;
    }
    {
        BrokenPipeAsError brokenPipe;
        if (!writeAll(fd, buffer_))
            failWriting(errno);
    }
    if (::close(fd) != 0)
        failWriting(errno);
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
            failWriting(errno);
    }
    buffer_ = std::string();
    if (temporary_)
        if (const int error = temporary_->close())
            failWriting(error);
    return ok();
}

std::string PendingFile::temporaryPath() const {
    return temporary_ ? temporary_->path() : std::string();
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

int PendingFile::renameProblem() const {
    struct stat entry {};
    if (::lstat(target_.c_str(), &entry) != 0)
        return errno == ENOENT ? 0 : errno;
    // Only the file's or the folder's owner may replace a file in a sticky folder.
    struct stat folder {};
    if (::geteuid() != 0 && ::stat(openableFolder(directoryOf(target_)).c_str(), &folder) == 0 &&
        (folder.st_mode & S_ISVTX) && entry.st_uid != ::geteuid() && folder.st_uid != ::geteuid())
        return EPERM;
    return 0;
}

int PendingFile::setAside() {
    struct stat entry {};
    if (::lstat(target_.c_str(), &entry) != 0)
        return 0; // nothing to keep: putting back removes the new file
    return linkAside(target_, aside_);
}

int PendingFile::putBack() {
    const int rc =
        aside_.empty() ? ::unlink(target_.c_str()) : ::rename(aside_.c_str(), target_.c_str());
    const int error = rc == 0 ? 0 : errno;
    if (rc == 0)
        aside_.clear();
    // Where the older file cannot take its name back, the new one stands and is reported;
    // its second name goes like every temporary.
    dropAside();
    return error;
}

void PendingFile::dropAside() {
    if (!aside_.empty())
        ::unlink(aside_.c_str());
    aside_.clear();
}

std::string PendingFile::reason() const {
    std::string text = errnoText(error_);
    if (!refused_.empty())
        text += " (" + refused_ + ": another user's " + refusedKind_ +
                " in a sticky folder everyone may write to)";
    return text + leftNew_;
}

PendingFile &PendingFiles::open(std::string path) {
    auto file = std::make_unique<PendingFile>(std::move(path));
    if (file->temporary_ && file->ok()) {
        const auto [earlier, added] = byLanding_.emplace(file->landing_, file.get());
        if (!added) {
            // One output per file: two would each set the older file aside and put it back
            // over the other.
            *earlier->second = std::move(*file);
            return *earlier->second;
        }
    }
    files_.push_back(std::move(file));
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
    // What would stop a rename is found before any output moves, so that the outputs move all
    // or none: a directory in an output's place, a file another user keeps in a sticky folder.
    for (const auto &file : files_) {
        const int problem = isDirectory(file->path()) ? EISDIR
                            : file->inPlace_          ? 0
                                                      : file->renameProblem();
        if (problem != 0) {
            file->fail(problem);
            failed_ = file.get();
            return false;
        }
    }
    // Devices and FIFOs first: their writes are the ones likely to fail, and no rename has been
    // made yet when one does.
    for (const auto &file : files_) {
        if (file->inPlace_ && !file->publish()) {
            failed_ = file.get();
            return false;
        }
    }
    return publishRenamed();
}

bool PendingFiles::publishRenamed() {
    std::vector<PendingFile *> renamed;
    for (const auto &file : files_)
        if (!file->inPlace_)
            renamed.push_back(file.get());
    // No terminating signal falls between two renames; one that arrives acts after the last.
    TerminationSignalsBlocked blocked;
    // Each older file keeps a second name until every rename is made, so that a rename that
    // fails after others succeeded can put them back. A single output needs none.
    std::size_t done = 0;
    PendingFile *failed = nullptr;
    if (renamed.size() > 1) {
        for (PendingFile *file : renamed) {
            if (const int error = file->setAside()) {
                file->fail(error);
                failed = file;
                break;
            }
        }
    }
    while (!failed && done < renamed.size()) {
        if (renamed[done]->publish())
            ++done;
        else
            failed = renamed[done];
    }
    if (failed) {
        for (std::size_t i = 0; i < done; ++i)
            if (const int error = renamed[i]->putBack())
                failed->leftNew_ += "; " + renamed[i]->path() +
                                    " is left new: its older file could not be put back (" +
                                    errnoText(error) + ")";
        failed_ = failed;
    }
    for (PendingFile *file : renamed)
        file->dropAside();
    return failed_ == nullptr;
}

} // namespace orvane
