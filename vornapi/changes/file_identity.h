// How a change note names a file it is bound to, so that it binds that file alone whatever
// becomes of its mode, owner, group or name: by its inode number and what tells a reused inode
// number apart, on the database's own file system. That is the file's birth time where the file
// system keeps one. Where it keeps none, a freed inode number comes back with the next file made
// there; the inode's generation number (FS_IOC_GETVERSION), which every new inode draws afresh,
// then takes the birth time's place, but only on a file system that lets no one set it (ext4
// with metadata checksums): elsewhere the owner of a reused inode could give it the number a
// note names. A name with neither binds no file. A file binds only where it lies in the root
// folder's mount when the note is judged (vornapi/changes/mount_boundary.h): a file of another
// file system or bind mount inside the tree is another file, whatever its inode and birth time.
// The device number the name is written with is no lasting name of the file system (a disk
// found in another order, a loop device of another number, btrfs at every mount), nor is the
// root folder's that of every file in its mount (a btrfs subvolume, an overlay's regular
// files): a file binds with either number, so that a note still binds on a disk that came back
// under another number, inside a subvolume and on an overlay, while a snapshot of a subvolume,
// numbered anew, is another file.
#ifndef VORNAPI_CHANGES_FILE_IDENTITY_H
#define VORNAPI_CHANGES_FILE_IDENTITY_H

#include "vornapi/changes/mount_boundary.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vornapi {

// Which generation numbers name a file for good: those of the file system that holds a file the
// process made and owns (open as `own`), asked once, when first needed.
class LastingGenerations {
public:
    explicit LastingGenerations(int own) : own_(own) {}
    // Whether the generation number of a file on the device `device` lasts.
    bool on(dev_t device) const;

private:
    int own_;
    // The device whose generation numbers last, once asked; nullopt in it when none do.
    mutable std::optional<std::optional<dev_t>> lasting_;
};

// A file as a note names it, in one text form: "MAJOR:MINOR INODE BIRTH"; where the file system
// keeps no birth time, "MAJOR:MINOR INODE - GENERATION", or "MAJOR:MINOR INODE -" (by device and
// inode alone) where the generation number cannot be read or does not last; "none" for no file.
class FileIdentity {
public:
    // No file.
    FileIdentity() = default;
    // The file `name` in the folder open as `folder` as it stands now (`flags` for statx: a link
    // followed or not). Its generation number is left out where it cannot be read (the file no
    // folder or regular file, or not readable) or, named for a note (`lasting` given), where it
    // does not last.
    static FileIdentity of(int folder, const char *name, int flags,
                           const LastingGenerations *lasting = nullptr);
    // The name as a note's text gives it; text of any other form names no file.
    static FileIdentity parse(std::string_view text);

    // The text form, which parse reads back.
    std::string text() const;
    // Whether this name, which a note gives, binds the file `current` names now, where the root
    // folder lies in the mount `rootMount` on the device `rootDevice`: the same file, named by
    // its inode and what tells a reused inode number apart, in that mount, on the device this
    // name was written with or on the root folder's. A name by device and inode alone binds
    // nothing.
    bool bindsFile(const FileIdentity &current, const MountMark &rootMount, dev_t rootDevice) const;

private:
    enum class Kind { NoFile, ByBirth, ByGeneration, ByInodeAlone };

    FileIdentity(Kind kind, std::string device, std::string inode, std::string mark,
                 std::optional<MountMark> mount = std::nullopt)
        : kind_(kind), device_(std::move(device)), inode_(std::move(inode)), mark_(std::move(mark)),
          mount_(mount) {}

    Kind kind_ = Kind::NoFile;
    // "MAJOR:MINOR" and the inode number, as written.
    std::string device_;
    std::string inode_;
    // The birth time ("SECONDS.NANOSECONDS") or the generation number, as written.
    std::string mark_;
    // The mount the file lies in, for a file as it stands now; a note's text names none.
    std::optional<MountMark> mount_;
};

} // namespace vornapi

#endif
