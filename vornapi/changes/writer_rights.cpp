#include "vornapi/changes/writer_rights.h"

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

WriterRights::WriterRights(const struct stat &note, int root)
    : owner_(note.st_uid), superuser_(note.st_uid == 0), actingUser_(note.st_uid == ::geteuid()),
      // The note shows that its owner could add entries to the root.
      ownersGroup_(groupOfEveryWriter(root)),
      membersWrite_((note.st_mode & S_IWGRP) != 0 ? std::optional<gid_t>(note.st_gid)
                                                  : std::nullopt),
      everyoneWrites_((note.st_mode & S_IWOTH) != 0) {}

bool WriterRights::grantedToOwner(const struct stat &folder, mode_t bits) const {
    const mode_t mode = folder.st_mode;
    mode_t grant;
    if (folder.st_uid == owner_)
        grant = mode >> 6;
    else if (ownersGroup_ && folder.st_gid == *ownersGroup_)
        grant = mode >> 3;
    else
        // The owner may belong to the folder's group, whose bits then hold instead of the
        // others': only what both grant is sure.
        grant = (mode >> 3) & mode;
    return (grant & bits) == bits;
}

bool WriterRights::grantedToAny(const struct stat &folder, std::optional<gid_t> group,
                                mode_t bits) {
    const mode_t mode = folder.st_mode;
    // Such a user may own the folder, or be in its group; where that group is not theirs for
    // certain, they may also be in neither.
    mode_t grant = (mode >> 6) & (mode >> 3);
    if (!group || folder.st_gid != *group)
        grant &= mode;
    return (grant & bits) == bits;
}

bool WriterRights::ownerMayRemove(const struct stat &folder, const struct stat &entry) const {
    if (superuser_ || actingUser_)
        return true;
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    return grantedToOwner(folder, kWriteSearch) &&
           (!sticky || entry.st_uid == owner_ || folder.st_uid == owner_);
}

bool WriterRights::mayRemove(int folder, const struct stat &folderStatus,
                             const struct stat &entry) const {
    if (judgedByKernel())
        return true;
    // In a sticky folder a user who is not known removes nothing: the entry may be no one's of
    // theirs.
    const bool sticky = (folderStatus.st_mode & S_ISVTX) != 0;
    if (!ownerMayRemove(folderStatus, entry))
        return false;
    if (membersWrite_ && (sticky || !grantedToAny(folderStatus, membersWrite_, kWriteSearch)))
        return false;
    if (everyoneWrites_ && (sticky || !grantedToAny(folderStatus, std::nullopt, kWriteSearch)))
        return false;
    return !carriesAccessList(folder);
}

bool carriesAccessList(int folder) {
    if (::fgetxattr(folder, "system.posix_acl_access", nullptr, 0) >= 0)
        return true;
    return errno != ENODATA && errno != ENOTSUP;
}

} // namespace vornapi
