#include "vornapi/changes/mount_id.h"

#include "common/descriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vornapi {

namespace {

// The "mnt_id:" line of what /proc shows of this process's descriptor `fd`: through the calling
// thread's own folder, which stands while the process lives (the process's folder shows no
// descriptors once its main thread has ended), or the process's before Linux 3.17, which has no
// such folder; only from a /proc file system, whoever has mounted what elsewhere.
std::optional<std::uint64_t> mountIdInProc(int fd) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/thread-self/fdinfo/%d", fd);
    orvane::Descriptor info(::open(path, O_RDONLY | O_CLOEXEC));
    if (!info && errno == ENOENT) {
        std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
        info = orvane::Descriptor(::open(path, O_RDONLY | O_CLOEXEC));
    }
    struct statfs fileSystem {};
    if (!info || ::fstatfs(info.get(), &fileSystem) != 0 || fileSystem.f_type != PROC_SUPER_MAGIC)
        return std::nullopt;
    // A descriptor of a file opened as a path shows four short lines.
    char text[4096];
    std::size_t size = 0;
    while (size < sizeof text - 1) {
        const ssize_t n = ::read(info.get(), text + size, sizeof text - 1 - size);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    text[size] = '\0';
    // Never the first line, which gives the position.
    constexpr char kLine[] = "\nmnt_id:";
    const char *line = std::strstr(text, kLine);
    unsigned long long id = 0;
    char end = '\0';
    if (!line || std::sscanf(line + sizeof kLine - 1, "%llu%c", &id, &end) != 2 || end != '\n')
        return std::nullopt;
    return id;
}

// The mount id named with the handle of the file open as `fd`: with room for no handle at all,
// the kernel refuses the handle (EOVERFLOW) but names the mount all the same. A file system that
// makes no handles refuses with EOPNOTSUPP, naming none.
std::optional<std::uint64_t> mountIdOfHandle(int fd) {
    alignas(struct file_handle) unsigned char room[sizeof(struct file_handle)] = {};
    auto *handle = reinterpret_cast<struct file_handle *>(room);
    handle->handle_bytes = 0;
    int mount = -1;
    if (::name_to_handle_at(fd, "", handle, &mount, AT_EMPTY_PATH) != 0 && errno != EOVERFLOW)
        return std::nullopt;
    if (mount < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(mount);
}

// A descriptor of the file `name` in `folder`, looked at with the statx flags `flags`, opened
// once so that each way asks of the file itself, not of whatever the name leads to by then: -1
// unless it is still the file statx showed as `seen`. `opened` holds what had to be opened: for
// the folder itself, nothing.
int openSeen(int folder, const char *name, int flags, const struct statx &seen,
             orvane::Descriptor &opened) {
    int fd = folder;
    if (*name != '\0' || folder == AT_FDCWD) {
        const int noFollow = (flags & AT_SYMLINK_NOFOLLOW) != 0 ? O_NOFOLLOW : 0;
        opened = orvane::Descriptor(
            ::openat(folder, *name != '\0' ? name : ".", O_PATH | O_CLOEXEC | noFollow));
        if (!opened)
            return -1;
        fd = opened.get();
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_ino != seen.stx_ino ||
        status.st_dev != makedev(seen.stx_dev_major, seen.stx_dev_minor))
        return -1;
    return fd;
}

} // namespace

std::optional<std::uint64_t> mountIdWithoutStatx(int folder, const char *name, int flags,
                                                 const struct statx &seen) {
    orvane::Descriptor opened;
    const int fd = openSeen(folder, name, flags, seen, opened);
    if (fd < 0)
        return std::nullopt;
    if (const std::optional<std::uint64_t> id = mountIdOfHandle(fd))
        return id;
    return mountIdInProc(fd);
}

std::optional<std::uint64_t> mountIdByHandle(int folder, const char *name, int flags,
                                             const struct statx &seen) {
    orvane::Descriptor opened;
    const int fd = openSeen(folder, name, flags, seen, opened);
    return fd < 0 ? std::nullopt : mountIdOfHandle(fd);
}

std::optional<std::uint64_t> mountIdByDescriptor(int folder, const char *name, int flags,
                                                 const struct statx &seen) {
    orvane::Descriptor opened;
    const int fd = openSeen(folder, name, flags, seen, opened);
    return fd < 0 ? std::nullopt : mountIdInProc(fd);
}

} // namespace vornapi
