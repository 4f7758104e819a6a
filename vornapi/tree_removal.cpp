#include "vornapi/tree_removal.h"

#include "common/descriptor.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace vornapi {

namespace {

// A folder being emptied: its descriptor and status, its name in the folder above, and the
// names in it, read before any of them goes so that no removal disturbs the reading.
struct OpenFolder {
    orvane::Descriptor fd;
    struct stat status {};
    std::string name;
    std::vector<std::string> entries;
    std::size_t next = 0;
};

// Enters the folder `name`, which must still be the one whose status was `seen`.
bool enterFolder(int holder, const std::string &name, const struct stat &seen, OpenFolder &out) {
    out.fd = orvane::Descriptor(::openat(holder, name.c_str(), kFolderOpenFlags));
    out.name = name;
    return out.fd && ::fstat(out.fd.get(), &out.status) == 0 && out.status.st_dev == seen.st_dev &&
           out.status.st_ino == seen.st_ino && readFolder(out.fd.get(), out.entries);
}

} // namespace

bool readFolder(int folder, std::vector<std::string> &names) {
    // fdopendir takes the descriptor it is given.
    const int copy = ::dup(folder);
    if (copy < 0)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(copy), ::closedir);
    if (!dir) {
        ::close(copy);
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

bool removeTreeAt(int folder, const std::string &name, const RemovalCheck &mayRemove) {
    struct stat holder {};
    struct stat entry {};
    if (::fstat(folder, &holder) != 0 ||
        ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !mayRemove(holder, entry))
        return false;
    if (!S_ISDIR(entry.st_mode))
        return ::unlinkat(folder, name.c_str(), 0) == 0;
    // The folders entered, innermost last: kept on the heap, so that no depth of folders can
    // exhaust the stack.
    std::vector<OpenFolder> open(1);
    if (!enterFolder(folder, name, entry, open.back()))
        return false;
    while (!open.empty()) {
        OpenFolder &current = open.back();
        if (current.next < current.entries.size()) {
            const std::string &child = current.entries[current.next++];
            struct stat status {};
            if (::fstatat(current.fd.get(), child.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !mayRemove(current.status, status))
                return false;
            if (S_ISDIR(status.st_mode)) {
                OpenFolder inner;
                if (!enterFolder(current.fd.get(), child, status, inner))
                    return false;
                open.push_back(std::move(inner));
            } else if (::unlinkat(current.fd.get(), child.c_str(), 0) != 0) {
                return false;
            }
            continue;
        }
        const std::string emptied = std::move(current.name);
        open.pop_back();
        if (::unlinkat(open.empty() ? folder : open.back().fd.get(), emptied.c_str(),
                       AT_REMOVEDIR) != 0)
            return false;
    }
    return true;
}

} // namespace vornapi
