#include "vornapi/write_lock.h"

#include "vornapi/vornapi.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace vornapi {

namespace {

// The lock of this process: its descriptor and how many open files hold it. Like the open-file
// table, it belongs to the one thread that works on the database.
int lockFd = -1;
int holders = 0;

} // namespace

int acquireWriteLock() {
    if (holders > 0) {
        ++holders;
        return VORN_OK;
    }
    const char *root = std::getenv("VORNROOT");
    if (!root) {
        holders = 1;
        return VORN_OK;
    }
    const std::string path = std::string(root) + "/vorndb.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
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
    return VORN_OK;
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
