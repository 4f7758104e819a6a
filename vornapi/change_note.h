// Changes of the database cut short where no signal handler runs (SIGKILL, a crash). Such a
// change can leave its temporaries behind, and between its first change to the tree and the
// structure file's rename (or between that rename and its last removal) a folder or model file
// made for an entry the structure file does not list, or one whose removal the structure file
// already shows. So a change records what it is about to do in a note in the root before it
// makes anything outside the root; the next writer, as soon as it holds the write lock, finishes
// or undoes the change each note records (by what the structure file lists), removes the
// database's temporaries beside the model file a note names, the one temporary a rewrite's note
// stands for and those in the root, and then the note.
//
// A note is obeyed only while it is the record of the change that made it, and only while the
// state that change found still stands: it is written once, with its final mode, so that its
// change time is its last write's until it is moved or linked; and a tree change's note names
// the file it acts on as the change found it (the structure file for a new entry, the entry
// itself for a removal). A note moved away and back, or left from an earlier change whose
// entries are others now, records nothing that stands.
//
// The database's temporaries are named ".orvane-db-" and eight letters or digits, its notes
// ".orvane-db-note-" and eight: no other program's temporary is named so, and every writer of
// the database holds the lock while it has one, so nothing another live writer uses is touched.
// A rewrite's temporary outside the root takes its note's eight letters: a note names no other
// file there, whatever folder it names.
#ifndef VORNAPI_CHANGE_NOTE_H
#define VORNAPI_CHANGE_NOTE_H

#include "common/temporary_files.h"

#include <memory>
#include <string>

namespace vornapi {

// The name prefix of the database's temporaries.
inline constexpr const char *kDatabaseTemporaryPrefix = ".orvane-db-";
// That prefix, or nullptr (the default prefix) when VORNROOT is unset and there is no database
// to clear them.
const char *databaseTemporaryPrefix();

enum class TreeChange { Makes, Removes };

// A note that lasts as long as the object (and goes with the temporaries on SIGINT, SIGTERM and
// SIGHUP). Without VORNROOT or the write lock, or when the root cannot take it, there is none
// and the change goes on as it would without. Made while the process holds the write lock, a
// note keeps a hold of it, so that the note goes before the lock does; a process that does not
// hold it makes no note.
class ChangeNote {
public:
    // The change makes or removes `entry` under the root: "LIBRARY", "LIBRARY/CLASS" or
    // "LIBRARY/CLASS/MODEL.vorn" (a new model file's temporary is made beside it).
    static ChangeNote forEntry(TreeChange change, const std::string &entry);
    // The change rewrites `file`: a note only when the file's temporary lands outside the root.
    static ChangeNote forRewrite(const std::string &file);
    ChangeNote(ChangeNote &&other) noexcept;
    ChangeNote(const ChangeNote &) = delete;
    ChangeNote &operator=(const ChangeNote &) = delete;
    ChangeNote &operator=(ChangeNote &&) = delete;
    ~ChangeNote();

    // The eight letters the rewrite's temporary takes (with kDatabaseTemporaryPrefix), so that
    // the note stands for it alone; empty when there is no note.
    std::string temporaryLetters() const;
    // The change stopped short with the database half changed: the note stays in the root, for
    // a later writer with the rights to finish it.
    void keep();

private:
    ChangeNote() = default;
    void record(const std::string &text);

    std::unique_ptr<orvane::TemporaryFile> note_;
    bool holdsLock_ = false;
};

// Finishes or undoes the changes the root's notes record and clears the database's temporaries;
// called by the process that has just taken the write lock. A note acts only as far as the user
// who wrote it could have acted itself (vornapi/writer_rights.h), and only on the database's
// own kinds of entries: a library or class folder, a model file, the database's temporaries.
// A note whose change cannot be judged (the structure file unreadable or broken), or whose
// removal stops short, stays for a later writer; one that records nothing that stands goes.
void finishInterruptedChanges();

} // namespace vornapi

#endif
