#include "vornapi/writer_rights.h"

#include <sys/xattr.h>
#include <unistd.h>

namespace vornapi {

namespace {

constexpr mode_t kWriteSearch = S_IWOTH | S_IXOTH;

// Whether an access list may grant the folder's users more than its mode shows.
bool hasAccessList(int folder) {
    return ::fgetxattr(folder, "system.posix_acl_access", nullptr, 0) >= 0;
}

} // namespace

WriterRights::WriterRights(uid_t writer, int root)
    : writer_(writer), unlimited_(writer == 0 || writer == ::geteuid()) {
    // The note shows that its writer could add entries to the root. Unless the writer owns the
    // root, others may write it or an access list grants it, only the root's group gave that.
    struct stat status {};
    if (::fstat(root, &status) == 0 && status.st_uid != writer_ &&
        (status.st_mode & kWriteSearch) != kWriteSearch &&
        ((status.st_mode >> 3) & kWriteSearch) == kWriteSearch && !hasAccessList(root))
        group_ = status.st_gid;
}

bool WriterRights::granted(const struct stat &folder, mode_t bits) const {
    const mode_t mode = folder.st_mode;
    mode_t grant;
    if (folder.st_uid == writer_)
        grant = mode >> 6;
    else if (group_ && folder.st_gid == *group_)
        grant = mode >> 3;
    else
        // The writer may belong to the folder's group, whose bits then hold instead of the
        // others': only what both grant is sure.
        grant = (mode >> 3) & mode;
    return (grant & bits) == bits;
}

bool WriterRights::mayRemove(const struct stat &folder, const struct stat &entry) const {
    if (unlimited_)
        return true;
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    return granted(folder, kWriteSearch) &&
           (!sticky || entry.st_uid == writer_ || folder.st_uid == writer_);
}

} // namespace vornapi
