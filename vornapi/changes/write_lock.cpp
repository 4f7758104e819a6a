#include "vornapi/changes/write_lock.h"

#include "common/file_path.h"
#include "vornapi/changes/change_note.h"
#include "vornapi/database_files.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornapi {

namespace {

// The lock of this process: its descriptor and how many open files hold it. Like the open-file
// table, it belongs to the one thread that works on the database.
int lockFd = -1;
int holders = 0;

// Never blocks: a FIFO in the lock's place would wait for a writer for ever.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
// A new lock file's mode: anyone who may read it may lock it and keep every writer waiting.
constexpr mode_t kLockMode = 0640;

// A lock file made now is for its owner and group, whatever the umask, and shared like the root
// folder: where the folder grants its group write access, the folder's group and write access
// for the group too. A failure leaves the defaults; any member can still lock the file
// read-only.
void shareLikeRoot(int fd, const std::string &lockPath) {
    struct stat root {};
    const std::string folder = orvane::openableFolder(orvane::directoryOf(lockPath));
    if (::stat(folder.c_str(), &root) != 0 || !(root.st_mode & S_IWGRP)) {
        (void)::fchmod(fd, kLockMode);
        return;
    }
    struct stat lock {};
    if (::fstat(fd, &lock) != 0)
        return;
    if (lock.st_gid != root.st_gid)
        (void)::fchown(fd, static_cast<uid_t>(-1), root.st_gid);
    (void)::fchmod(fd, kLockMode | S_IWGRP);
}

// The lock file, opened without ever replacing it, without following a link in its place and
// without waiting on what stands there (openLockFile refuses anything but a regular file): made
// when missing, with mode 0640, or 0660 in the root folder's group where that group may write
// the root (shareLikeRoot), never granting others anything; else opened for reading and writing, or
// for reading only where writing is refused (no write access, a read-only file system, an immutable
// file): flock needs no write access. -1 when it cannot be opened.
int openLockEntry(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, kLockMode);
    if (fd >= 0) {
        shareLikeRoot(fd, path);
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    return fd;
}

// The lock file as above; -1 as well when what is there is no regular file.
int openLockFile(const std::string &path) {
    const int fd = openLockEntry(path);
    struct stat status {};
    if (fd < 0 || (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)))
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

int acquireWriteLock() {
    if (holders > 0) {
        ++holders;
        return VORN_OK;
    }
    const std::string path = lockFilePath();
    if (path.empty()) {
        holders = 1;
        return VORN_OK;
    }
    const int fd = openLockFile(path);
    if (fd < 0)
        return VORN_E_CANT_WRITE;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return VORN_E_CANT_WRITE;
    }
    lockFd = fd;
    holders = 1;
    if (!finishInterruptedChanges()) {
        releaseWriteLock();
        return VORN_E_CANT_WRITE;
    }
    return VORN_OK;
}

bool addWriteLockHold() {
    if (holders == 0)
        return false;
    ++holders;
    return true;
}

void releaseWriteLock() {
    if (holders == 0 || --holders > 0)
        return;
    if (lockFd >= 0) {
        // Closing the only descriptor of the open file releases the lock.
        ::close(lockFd);
        lockFd = -1;
    }
}

} // namespace vornapi
