#include "vornapi/tree_removal.h"

#include "common/descriptor.h"
#include "common/same_file.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace vornapi {

namespace {

// A folder being emptied, without its descriptor: its status, its name in the folder above, and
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

// Enters the folder `name` seen as `seen` and reads its names into `level`.
int enterFolder(int holder, const std::string &name, const struct stat &seen,
                orvane::Descriptor &fd, FolderLevel &level) {
    if (const int error = openSameFolder(holder, name.c_str(), seen, fd, level.status))
        return error;
    level.name = name;
    return readFolder(fd.get(), level.entries) ? 0 : errno;
}

int unlinkIn(int folder, const std::string &name, int flags) {
    return ::unlinkat(folder, name.c_str(), flags) == 0 ? 0 : errno;
}

// Removes the entry `name` of the level being emptied, open as `current`; a folder is entered
// instead (pushed onto `levels` and made `current`), to be removed once it is empty.
int removeOrEnter(orvane::Descriptor &current, std::vector<FolderLevel> &levels,
                  const std::string &name, const RemovalCheck &mayRemove) {
    struct stat status {};
    if (::fstatat(current.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!mayRemove(current.get(), levels.back().status, status))
        return EACCES;
    if (!S_ISDIR(status.st_mode))
        return unlinkIn(current.get(), name, 0);
    FolderLevel inner;
    orvane::Descriptor innerFd;
    if (const int error = enterFolder(current.get(), name, status, innerFd, inner))
        return error;
    levels.push_back(std::move(inner));
    current = std::move(innerFd);
    return 0;
}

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
    struct stat holder {};
    struct stat entry {};
    if (::fstat(folder, &holder) != 0 ||
        ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!mayRemove(folder, holder, entry))
        return EACCES;
    if (!S_ISDIR(entry.st_mode))
        return unlinkIn(folder, name, 0);
    // The folders entered, innermost last, kept on the heap so that no depth exhausts the
    // stack; only the innermost one is open.
    std::vector<FolderLevel> levels(1);
    orvane::Descriptor current;
    if (const int error = enterFolder(folder, name, entry, current, levels.back()))
        return error;
    for (;;) {
        FolderLevel &level = levels.back();
        if (level.next < level.entries.size()) {
            const std::string child = level.entries[level.next++];
            if (const int error = removeOrEnter(current, levels, child, mayRemove))
                return error;
            continue;
        }
        const std::string emptied = std::move(level.name);
        levels.pop_back();
        if (levels.empty())
            return unlinkIn(folder, emptied, AT_REMOVEDIR);
        // Back up by "..", which must lead to the folder entered before: had the emptied
        // folder been moved meanwhile, the names still to go would be looked up elsewhere.
        orvane::Descriptor above;
        struct stat aboveStatus {};
        if (const int error =
                openSameFolder(current.get(), "..", levels.back().status, above, aboveStatus))
            return error;
        current = std::move(above);
        if (const int error = unlinkIn(current.get(), emptied, AT_REMOVEDIR))
            return error;
    }
}

bool removeTreeAt(int folder, const std::string &name, const RemovalCheck &mayRemove) {
    const int error = removeTree(folder, name, mayRemove);
    if (error != 0)
        errno = error;
    return error == 0;
}

} // namespace vornapi
