// What the users who may have written a change note could change themselves, judged from the
// file system: a note planted in a shared root must not make another user's next change remove
// what its writer could not. The kernel limits the user who acts on the note; this limits the
// note. A note others may write may hold any of their words under its owner's name, so it is
// judged as the least of the users who may have written it.
#ifndef VORNAPI_CHANGES_WRITER_RIGHTS_H
#define VORNAPI_CHANGES_WRITER_RIGHTS_H

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace vornapi {

class WriterRights {
public:
    // The users who may have written the note of status `note`, in the root open as `root`: its
    // owner, and besides the members of its group or every user where its mode lets them write.
    WriterRights(const struct stat &note, int root);

    // Whether the note's owner owns the entry: what a change made belongs to its writer.
    bool owns(const struct stat &entry) const { return entry.st_uid == owner_; }
    // Whether only the kernel limits the note: no one but its owner may have written it, and
    // that is the superuser or the user acting on it, whom the kernel judges as it acts.
    bool judgedByKernel() const { return !othersMayWrite() && (superuser_ || actingUser_); }
    // Whether every user who may have written the note could remove the entry from the folder
    // open as `folder`, of status `folderStatus`: by the folder's mode, write and search access
    // and, where the folder is sticky, the entry or the folder its own; and, unless the kernel
    // judges the note, only in a folder without an access list, which may grant or deny a user
    // more than its mode shows.
    bool mayRemove(int folder, const struct stat &folderStatus, const struct stat &entry) const;

private:
    bool othersMayWrite() const { return membersWrite_.has_value() || everyoneWrites_; }
    // Whether the folder's mode grants the owner all of `bits` (a mode's rwx bits for others).
    bool grantedToOwner(const struct stat &folder, mode_t bits) const;
    // The same for any member of the group `group`, or any user when none is given, whoever
    // owns the folder and whatever other groups they are in.
    static bool grantedToAny(const struct stat &folder, std::optional<gid_t> group, mode_t bits);
    bool ownerMayRemove(const struct stat &folder, const struct stat &entry) const;

    uid_t owner_;
    bool superuser_;
    bool actingUser_;
    // A group the owner shows it belongs to.
    std::optional<gid_t> ownersGroup_;
    // The note's group, when its members may write it.
    std::optional<gid_t> membersWrite_;
    bool everyoneWrites_;
};

// Whether the folder open as `folder` carries an access list; true also when that cannot be
// told, so that what cannot be judged is not acted on.
bool carriesAccessList(int folder);

} // namespace vornapi

#endif
