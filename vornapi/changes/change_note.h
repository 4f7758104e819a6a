// Changes of the database cut short where no signal handler runs (SIGKILL, a crash). Such a
// change can leave its temporaries behind, and between its first change to the tree and the
// structure file's rename (or between that rename and its last removal) a folder or model file
// made for an entry the structure file does not list, or one whose removal the structure file
// already shows. So a change records what it is about to do in a note in the root before it
// makes anything outside the root; the next writer, as soon as it holds the write lock, finishes
// or undoes the change each note records (by what the structure file lists), removes the
// database's temporaries beside the model file a note names, the one temporary a rewrite's note
// stands for and those in the root, and then the note, once the folders its change changed are
// synced to the disk, as the change itself would have synced them.
//
// A note is obeyed only while what its change did still stands, bound to files no one else can
// make again: a new entry's note to the structure file the change found, which stands until a
// change lands; a removal's note to the new structure file the change wrote before its note
// (which a failed change never puts in place, and any later change replaces) and to the entry
// as the change found it. Each is named by inode and birth time, or where the file system keeps
// no birth time by a generation number no one may set, on the root folder's file system whatever
// device number that has when the note is judged (vornapi/changes/file_identity.h), which
// changing modes, owners or names leaves as they are, so a note moved away and back, made
// group-writable with its database, or on a disk that came back under another number, still
// finishes its change; and the note of a change that ended never acts: once every temporary of
// the change is gone and what it changed is on the disk, the change empties it through its own
// descriptor before it removes it, wherever another hand has put it. A note that can no longer be
// bound (its database copied, left by an older version, written where a file is named by device
// and inode alone, or its entry on another file system mounted in the tree) is not obeyed; while
// its entry stands half changed it stays, for its change to be finished by hand.
//
// The database's temporaries are named ".orvane-db-" and eight letters or digits, its notes
// ".orvane-db-note-" and eight: no other program's temporary is named so, and every writer of
// the database holds the lock while it has one, so nothing another live writer uses is touched.
// A rewrite's temporary outside the root takes its note's eight letters: a note names no other
// file there, whatever folder it names.
#ifndef VORNAPI_CHANGES_CHANGE_NOTE_H
#define VORNAPI_CHANGES_CHANGE_NOTE_H

#include "common/descriptor.h"
#include "common/temporary_files.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vornapi {

class LastingGenerations;

// The name prefix of the database's temporaries.
inline constexpr const char *kDatabaseTemporaryPrefix = ".orvane-db-";
// That prefix, or nullptr (the default prefix) when VORNROOT is unset and there is no database
// to clear them.
const char *databaseTemporaryPrefix();

// A note that lasts as long as the object (and goes with the temporaries on SIGINT, SIGTERM and
// SIGHUP). Without VORNROOT or the write lock there is none, and the change goes on as it would
// without. Made while the process holds the write lock, a note keeps a hold of it, so that the
// note goes before the lock does; a process that does not hold it makes no note. A note's text
// and name are on the disk before the change makes, moves or removes anything, so that a crash
// never leaves the change's work without its note; a note the root cannot take (a full disk, a
// root the process may not read, a failed sync) is unwritten(): a tree change then does not
// begin, so that the database is never left half changed without its note.
// A new note has mode 0644 less the umask, never writable by anyone but its owner, and whatever
// the umask readable by the root folder's group (and in that group) where the root grants the
// group write access, and by everyone where it grants everyone write access. Elsewhere the umask
// decides: under umask 077 only the note's owner (and the superuser) may read it.
class ChangeNote {
public:
    // No note.
    ChangeNote() = default;
    // The change makes `entry` under the root: "LIBRARY", "LIBRARY/CLASS" or
    // "LIBRARY/CLASS/MODEL.vorn" (a new model file's draft is made beside it), in the folder open
    // (perhaps as a path only) as `folder` (vornapi/changes/entry_folder.h).
    static ChangeNote forNewEntry(const std::string &entry, int folder);
    // The change removes `entry`, as it stands in the folder open as `folder`, once the complete
    // new structure file `written` is in place.
    static ChangeNote forRemoval(const std::string &entry, const std::string &written, int folder);
    // The change rewrites `file`: a note only when the file's temporary lands outside the root.
    static ChangeNote forRewrite(const std::string &file);
    ChangeNote(ChangeNote &&other) noexcept;
    ChangeNote &operator=(ChangeNote &&other) noexcept;
    ChangeNote(const ChangeNote &) = delete;
    ChangeNote &operator=(const ChangeNote &) = delete;
    // Voids and removes the note as ended() does, unless its name no longer names it: what
    // another hand put there stays.
    ~ChangeNote();

    // The eight letters the rewrite's temporary takes (with kDatabaseTemporaryPrefix), so that
    // the note stands for it alone; empty when there is no note.
    std::string temporaryLetters() const;
    // The change stopped short with the database half changed: the note is let go as it is, for
    // a later writer with the rights to finish it.
    void release();
    // The change ends with the result `rc`, which this returns; every temporary it made is gone.
    // Once the folders it changed are synced to the disk, its note is emptied, wherever it is now
    // (moved or linked by another hand meanwhile), so that it records nothing before its name is
    // removed. Where a sync fails, the note is let go as it is, for the next change to judge.
    int ended(int rc);
    // Whether the change needed a note and it could not be made, written, synced and closed.
    bool unwritten() const { return unwritten_; }

private:
    // A tree change's note of `entry` in the folder open as `folder`, whose text `text` gives
    // from the root folder open as `root`; unwritten where the root cannot be opened or, below a
    // library, `folder` cannot be held.
    static ChangeNote
    forTreeChange(const std::string &entry, int folder,
                  const std::function<std::string(int root, const LastingGenerations &)> &text);
    // Whether the process holds the write lock under VORNROOT, and the note takes a hold of it.
    bool holdLock();
    // Makes the note and writes the text `text` gives, which names files as the note's own file
    // system lets them be named for good.
    void record(const std::function<std::string(const LastingGenerations &)> &text);
    // Empties the note through the change's own descriptor, once, after syncing the folders the
    // change changed; lets it go as it is when a sync fails.
    void voidNote();
    // Whether the note's name still names the file this change wrote, and that file no other.
    bool atItsName() const;
    void swap(ChangeNote &other) noexcept;

    std::unique_ptr<orvane::TemporaryFile> note_;
    // A descriptor of the note's own, open from its writing until the change ends, so that the
    // note is voided through it wherever another hand has moved or linked it; closed without
    // voiding when the note is let go as it is.
    orvane::Descriptor own_;
    // The note as written: its device and inode.
    struct stat written_ {};
    // The folders whose entries the change makes, moves or removes by their paths: the root, or
    // the folder of the rewritten file.
    std::vector<std::string> changedFolders_;
    // The folder below the root that a tree change makes or removes its entry in, as the change
    // holds it open.
    orvane::Descriptor entryFolder_;
    bool holdsLock_ = false;
    bool unwritten_ = false;
};

// Finishes or undoes the changes the root's notes record and clears the database's temporaries;
// called by the process that has just taken the write lock. A note acts only as far as every
// user who may have written it could have acted itself (vornapi/changes/writer_rights.h), and only
// on the database's own kinds of entries: a library or class folder, a model file, the database's
// temporaries. A note whose change cannot be judged (the structure file unreadable or broken),
// or whose change stops short, or whose folders cannot be synced, stays for a later writer, and
// so does one that can no longer be bound while its entry stands half changed, and one whose
// entry (or rewrite's temporary) a folder on its way may hide: a folder of another mount than the
// root's, or one that stands but cannot be opened or searched now; one that records nothing that
// stands goes.
// false when a note stands that the process may not read: its change can be neither finished
// nor judged, and no change may go on, lest a new structure file leave the note binding nothing.
bool finishInterruptedChanges();

} // namespace vornapi

#endif
