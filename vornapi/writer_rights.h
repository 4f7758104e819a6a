// What the user who wrote a change note could change itself, judged from the file system: a
// note planted in a shared root must not make another user's next change remove what the
// planter could not. The kernel limits the user who acts on the note; this limits the note.
#ifndef VORNAPI_WRITER_RIGHTS_H
#define VORNAPI_WRITER_RIGHTS_H

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace vornapi {

class WriterRights {
public:
    // The user `writer`, who made a note in the root open as `root`.
    WriterRights(uid_t writer, int root);

    // Whether the writer owns the entry: what a change made belongs to its writer.
    bool owns(const struct stat &entry) const { return entry.st_uid == writer_; }
    // Whether only the kernel limits the note: its writer is the superuser, or the user acting
    // on it, whom the kernel judges as it acts.
    bool judgedByKernel() const { return superuser_ || actingUser_; }
    // Whether the writer could remove the entry from the folder, by the folder's mode: write
    // and search access to the folder and, where the folder is sticky, the entry or the folder
    // its own.
    bool mayRemove(const struct stat &folder, const struct stat &entry) const;

private:
    // Whether the folder's mode grants the writer all of `bits` (a mode's rwx bits for others).
    bool granted(const struct stat &folder, mode_t bits) const;

    uid_t writer_;
    bool superuser_;
    bool actingUser_;
    // A group the writer shows it belongs to.
    std::optional<gid_t> group_;
};

// Whether the folder open as `folder` carries an access list, which may grant or deny a user more
// than its mode shows; true also when that cannot be told, so that what cannot be judged is not
// acted on.
bool carriesAccessList(int folder);

} // namespace vornapi

#endif
