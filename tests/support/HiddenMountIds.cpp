// The program's statx and name_to_handle_at, answering as a kernel before 5.8 does: a test binary
// that links this file has every statx of its own and of the libraries it loads pass through it,
// with no mount id in what it gives, as such a kernel gives none. Where the environment sets
// ORVANE_TEST_NO_FILE_HANDLES, every name_to_handle_at is refused too, as a file system that
// makes no file handles refuses it, so that the mount id can only be had from /proc.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int statx(int folder, const char *path, int flags, unsigned int mask,
                     struct statx *status) {
    const long rc = ::syscall(SYS_statx, folder, path, flags, mask & ~STATX_MNT_ID, status);
    if (rc == 0) {
        status->stx_mask &= ~STATX_MNT_ID;
        status->stx_mnt_id = 0;
    }
    return static_cast<int>(rc);
}

extern "C" int name_to_handle_at(int folder, const char *path, struct file_handle *handle,
                                 int *mount, int flags) {
    if (std::getenv("ORVANE_TEST_NO_FILE_HANDLES")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_name_to_handle_at, folder, path, handle, mount, flags));
}
