#include "vornapi/changes/tree_removal.h"

#include "common/descriptor.h"
#include "common/same_file.h"
#include "vornapi/changes/mount_boundary.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace vornapi {

namespace {

// A folder being walked, without its descriptor: its status, its name in the folder above, and
// the names in it, read before any of them goes so that no removal disturbs the reading.
struct FolderLevel {
    struct stat status {};
    std::string name;
    std::vector<std::string> entries;
    std::size_t next = 0;
};

// Opens the folder `name` in `holder`, which must still be the one whose status was `seen`:
// 0, or the cause (ENOENT when another folder stands there now).
int openSameFolder(int holder, const char *name, const struct stat &seen, orvane::Descriptor &fd,
                   struct stat &status) {
    const int opened = ::openat(holder, name, kFolderOpenFlags);
    if (opened < 0)
        return errno;
    fd = orvane::Descriptor(opened);
    if (::fstat(fd.get(), &status) != 0)
        return errno;
    return orvane::sameEntry(status, seen) ? 0 : ENOENT;
}

// Enters the folder `name` seen as `seen`, in the mount `mount`, and reads its names into
// `level`: EXDEV for a folder another mount covers now.
int enterFolder(int holder, const std::string &name, const struct stat &seen,
                const MountMark &mount, orvane::Descriptor &fd, FolderLevel &level) {
    if (const int error = openSameFolder(holder, name.c_str(), seen, fd, level.status))
        return error;
    const std::optional<MountMark> entered = mountOfFolder(fd.get());
    if (!entered)
        return errno;
    if (!entered->sameMount(mount))
        return EXDEV;
    level.name = name;
    return readFolder(fd.get(), level.entries) ? 0 : errno;
}

timespec timeOf(const struct statx_timestamp &time) {
    timespec converted{};
    converted.tv_sec = static_cast<time_t>(time.tv_sec);
    converted.tv_nsec = time.tv_nsec;
    return converted;
}

// What statx showed, as fstatat would have shown it.
struct stat statusOf(const struct statx &seen) {
    struct stat status {};
    status.st_dev = makedev(seen.stx_dev_major, seen.stx_dev_minor);
    status.st_ino = seen.stx_ino;
    status.st_mode = seen.stx_mode;
    status.st_nlink = seen.stx_nlink;
    status.st_uid = seen.stx_uid;
    status.st_gid = seen.stx_gid;
    status.st_rdev = makedev(seen.stx_rdev_major, seen.stx_rdev_minor);
    status.st_size = static_cast<off_t>(seen.stx_size);
    status.st_blksize = static_cast<blksize_t>(seen.stx_blksize);
    status.st_blocks = static_cast<blkcnt_t>(seen.stx_blocks);
    status.st_atim = timeOf(seen.stx_atime);
    status.st_mtim = timeOf(seen.stx_mtime);
    status.st_ctim = timeOf(seen.stx_ctime);
    return status;
}

// The status of the entry `name` in the folder open as `folder`, a link not followed: 0, or the
// errno of the failing call, EXDEV for an entry of another mount than `mount` (a file mounted
// there). One statx gives the status and the mount both, so that each file of a tree is looked
// at once. A folder's mount is judged on its descriptor, as it is entered.
int entryInMount(int folder, const std::string &name, const MountMark &mount, struct stat &status) {
    struct statx seen {};
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID,
                &seen) != 0)
        return errno;
    status = statusOf(seen);
    if (S_ISDIR(status.st_mode))
        return 0;
    const MountMark found = MountMark::of(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, seen);
    return found.sameMount(mount) ? 0 : EXDEV;
}

int unlinkIn(int folder, const std::string &name, int flags) {
    return ::unlinkat(folder, name.c_str(), flags) == 0 ? 0 : errno;
}

// Visits the entry `name` of the level being walked, open as `current`; a folder is entered
// then (pushed onto `levels` and made `current`).
template <class Visitor>
int visitOrEnter(orvane::Descriptor &current, std::vector<FolderLevel> &levels,
                 const std::string &name, const MountMark &mount, Visitor &visitor) {
    struct stat status {};
    if (const int error = entryInMount(current.get(), name, mount, status))
        return error;
    if (const int error = visitor.visit(current.get(), levels.back().status, name, status))
        return error;
    if (!S_ISDIR(status.st_mode))
        return 0;
    FolderLevel inner;
    orvane::Descriptor innerFd;
    if (const int error = enterFolder(current.get(), name, status, mount, innerFd, inner))
        return error;
    levels.push_back(std::move(inner));
    current = std::move(innerFd);
    return 0;
}

// The one walk of a tree, depth first, for its removal and for the rehearsal of one: `name` in
// the folder open as `folder` and, when it is a folder, everything in it. The visitor is asked
// about each entry, a folder before anything in it, by
//     int visit(int folder, const struct stat &folderStatus, const std::string &name,
//               const struct stat &entry)
// (the entry `name` of status `entry` in the folder open as `folder`; a folder is entered after
// a 0), and told of each folder once everything in it was visited by
//     int leave(int folder, const std::string &name).
// The walk stays in the mount of `folder`: an entry of another mount inside the tree stops it
// before the visitor is asked about it, so that nothing of another file system or bind mount
// is ever visited.
// 0, or what stopped the walk: a visitor's nonzero answer, the errno of a failing call, ENOENT
// for a folder that is no longer the one seen there, EXDEV for an entry of another mount.
template <class Visitor> int walkTree(int folder, const std::string &name, Visitor &visitor) {
    struct stat holder {};
    struct stat entry {};
    if (::fstat(folder, &holder) != 0)
        return errno;
    const std::optional<MountMark> mount = mountOfFolder(folder);
    if (!mount)
        return errno;
    if (const int error = entryInMount(folder, name, *mount, entry))
        return error;
    if (const int error = visitor.visit(folder, holder, name, entry))
        return error;
    if (!S_ISDIR(entry.st_mode))
        return 0;
    // The folders entered, innermost last, kept on the heap so that no depth exhausts the
    // stack; only the innermost one is open.
    std::vector<FolderLevel> levels(1);
    orvane::Descriptor current;
    if (const int error = enterFolder(folder, name, entry, *mount, current, levels.back()))
        return error;
    for (;;) {
        FolderLevel &level = levels.back();
        if (level.next < level.entries.size()) {
            const std::string child = level.entries[level.next++];
            if (const int error = visitOrEnter(current, levels, child, *mount, visitor))
                return error;
            continue;
        }
        const std::string walked = std::move(level.name);
        levels.pop_back();
        if (levels.empty())
            return visitor.leave(folder, walked);
        // Back up by "..", which must lead to the folder entered before: had the walked
        // folder been moved meanwhile, the names still to come would be looked up elsewhere.
        orvane::Descriptor above;
        struct stat aboveStatus {};
        if (const int error =
                openSameFolder(current.get(), "..", levels.back().status, above, aboveStatus))
            return error;
        current = std::move(above);
        if (const int error = visitor.leave(current.get(), walked))
            return error;
    }
}

// Removes each entry `mayRemove` lets go: anything but a folder when visited, a folder once
// it is empty.
class Removal {
public:
    explicit Removal(const RemovalCheck &mayRemove) : mayRemove_(mayRemove) {}

    int visit(int folder, const struct stat &folderStatus, const std::string &name,
              const struct stat &entry) {
        if (!mayRemove_(folder, folderStatus, entry))
            return EACCES;
        return S_ISDIR(entry.st_mode) ? 0 : unlinkIn(folder, name, 0);
    }
    int leave(int folder, const std::string &name) { return unlinkIn(folder, name, AT_REMOVEDIR); }

private:
    const RemovalCheck &mayRemove_;
};

// Changes nothing and stops where a removal would be refused: at a tree that is no folder or
// lies in a folder the process may not write and search, at a folder in it that the process
// may not read, write and search.
class RemovalRehearsal {
public:
    int visit(int folder, const struct stat &, const std::string &name, const struct stat &entry) {
        if (std::exchange(top_, false)) {
            if (!S_ISDIR(entry.st_mode))
                return ENOTDIR;
            if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
                return errno;
        }
        if (!S_ISDIR(entry.st_mode))
            return 0;
        const int access =
            ::faccessat(folder, name.c_str(), R_OK | W_OK | X_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW);
        return access == 0 ? 0 : errno;
    }
    int leave(int, const std::string &) { return 0; }

private:
    bool top_ = true;
};

// Changes nothing and asks nothing: the walk itself stops at another mount.
struct MountRehearsal {
    int visit(int, const struct stat &, const std::string &, const struct stat &) { return 0; }
    int leave(int, const std::string &) { return 0; }
};

} // namespace

bool readFolder(int folder, std::vector<std::string> &names) {
    // fdopendir takes the descriptor it is given.
    const int copy = ::dup(folder);
    if (copy < 0)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(copy), ::closedir);
    if (!dir) {
        const int cause = errno;
        ::close(copy);
        errno = cause;
        return false;
    }
    // The copy shares the reading position of `folder`: a folder read before would give
    // nothing more.
    ::rewinddir(dir.get());
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry)
            return errno == 0;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
}

int removeTree(int folder, const std::string &name, const RemovalCheck &mayRemove) {
    Removal removal(mayRemove);
    return walkTree(folder, name, removal);
}

int checkTreeRemoval(int folder, const std::string &name) {
    RemovalRehearsal rehearsal;
    return walkTree(folder, name, rehearsal);
}

int checkTreeInOneMount(int folder, const std::string &name) {
    MountRehearsal rehearsal;
    return walkTree(folder, name, rehearsal);
}

} // namespace vornapi
