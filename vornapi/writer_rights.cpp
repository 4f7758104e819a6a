#include "vornapi/writer_rights.h"

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace vornapi {

namespace {

constexpr mode_t kWriteSearch = S_IWOTH | S_IXOTH;

// The group that every user who may add entries to the root belongs to, shown by its mode: its
// group may write and search it, others may not, and no access list lets anyone else. Its owner
// belongs to it too: a user who is not the superuser may give its own folder only a group it is
// in.
std::optional<gid_t> groupOfEveryWriter(int root) {
    struct stat status {};
    if (::fstat(root, &status) != 0)
        return std::nullopt;
    const bool othersMayWrite = (status.st_mode & kWriteSearch) == kWriteSearch;
    const bool groupMayWrite = ((status.st_mode >> 3) & kWriteSearch) == kWriteSearch;
    if (othersMayWrite || !groupMayWrite || carriesAccessList(root))
        return std::nullopt;
    return status.st_gid;
}

} // namespace

WriterRights::WriterRights(uid_t writer, int root)
    : writer_(writer), superuser_(writer == 0), actingUser_(writer == ::geteuid()),
      // The note shows that its writer could add entries to the root.
      group_(groupOfEveryWriter(root)) {}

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
    if (judgedByKernel())
        return true;
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    return granted(folder, kWriteSearch) &&
           (!sticky || entry.st_uid == writer_ || folder.st_uid == writer_);
}

bool carriesAccessList(int folder) {
    if (::fgetxattr(folder, "system.posix_acl_access", nullptr, 0) >= 0)
        return true;
    return errno != ENODATA && errno != ENOTSUP;
}

} // namespace vornapi
