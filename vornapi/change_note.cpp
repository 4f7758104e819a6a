#include "vornapi/change_note.h"

#include "common/descriptor.h"
#include "common/file_path.h"
#include "common/follow_links.h"
#include "common/write_all.h"
#include "vornapi/model_file.h"
#include "vornapi/structure_entries.h"
#include "vornapi/text_edit.h"
#include "vornapi/tree_removal.h"
#include "vornapi/write_lock.h"
#include "vornapi/writer_rights.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vornapi {

namespace {

constexpr std::string_view kTemporaryPrefix = kDatabaseTemporaryPrefix;
constexpr std::string_view kNotePrefix = ".orvane-db-note-";
constexpr std::string_view kMakes = "makes ";
constexpr std::string_view kRemoves = "removes ";
constexpr std::string_view kRewrites = "rewrites ";
constexpr std::string_view kModelSuffix = ".vorn";
// Far more than any note holds; a longer file of a note's name is none of ours.
constexpr std::size_t kNoteLimit = 64 * 1024;

const char *rootFolder() { return std::getenv("VORNROOT"); }

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool sameFolder(const std::string &a, const std::string &b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

struct RegularFile {
    std::string text;
    struct stat status {};
};

// The text of the regular file `name` in the folder open as `folder` (its first `limit` bytes
// at most) and its status, read without ever waiting on a FIFO; a link in its place followed
// unless noFollow. nullopt when it is no readable regular file.
std::optional<RegularFile> readRegularFile(int folder, const std::string &name, bool noFollow,
                                           std::size_t limit = std::string::npos) {
    const orvane::Descriptor fd(
        ::openat(folder, name.c_str(),
                 O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0)));
    RegularFile file;
    if (!fd || ::fstat(fd.get(), &file.status) != 0 || !S_ISREG(file.status.st_mode))
        return std::nullopt;
    char buffer[8192];
    ssize_t n = 0;
    while (file.text.size() < limit && (n = ::read(fd.get(), buffer, sizeof buffer)) > 0)
        file.text.append(buffer, static_cast<std::size_t>(n));
    if (n < 0)
        return std::nullopt;
    return file;
}

// The database's entries in a folder: its temporaries and, in the root, its notes.
struct DatabaseEntries {
    std::vector<std::string> notes;
    std::vector<std::string> temporaries;
};

DatabaseEntries databaseEntries(int folder) {
    std::vector<std::string> names;
    readFolder(folder, names);
    DatabaseEntries found;
    for (std::string &name : names) {
        if (orvane::isTemporaryName(name, kNotePrefix))
            found.notes.push_back(std::move(name));
        else if (orvane::isTemporaryName(name, kTemporaryPrefix))
            found.temporaries.push_back(std::move(name));
    }
    return found;
}

// Whether `file` (of the folder open as `folder`) is another name of one of the temporaries
// there: a new model file linked to its draft.
bool linkedToTemporary(int folder, const struct stat &file,
                       const std::vector<std::string> &temporaries) {
    if (!S_ISREG(file.st_mode) || file.st_nlink < 2)
        return false;
    for (const std::string &temporary : temporaries) {
        struct stat other {};
        if (::fstatat(folder, temporary.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0 &&
            other.st_dev == file.st_dev && other.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// Every temporary is a regular file; anything else of that name is left alone, and so is one
// that `mayRemove` keeps.
void removeTemporaries(int folder, const std::vector<std::string> &temporaries,
                       const RemovalCheck &mayRemove) {
    struct stat holder {};
    if (::fstat(folder, &holder) != 0)
        return;
    for (const std::string &temporary : temporaries) {
        struct stat status {};
        if (::fstatat(folder, temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && mayRemove(holder, status))
            ::unlinkat(folder, temporary.c_str(), 0);
    }
}

// "LIBRARY", "LIBRARY/CLASS" or "LIBRARY/CLASS/MODEL.vorn" split into the names the structure
// file lists (the model without ".vorn"); empty for anything else.
std::vector<std::string> entryNames(std::string_view entry) {
    std::vector<std::string> names;
    for (std::size_t from = 0;;) {
        const std::size_t slash = entry.find('/', from);
        names.emplace_back(entry.substr(from, slash - from));
        if (slash == std::string_view::npos)
            break;
        from = slash + 1;
    }
    if (names.size() == 3) {
        std::string &model = names.back();
        if (model.size() <= kModelSuffix.size() ||
            model.compare(model.size() - kModelSuffix.size(), kModelSuffix.size(), kModelSuffix) !=
                0)
            return {};
        model.resize(model.size() - kModelSuffix.size());
    }
    if (names.size() > 3)
        return {};
    for (const std::string &name : names)
        if (!isPathName(name))
            return {};
    return names;
}

// The structure file, read and its root element found once for all notes.
class StructureListing {
public:
    explicit StructureListing(int root) : root_(root) {}
    // The root element points into the text this object holds.
    StructureListing(const StructureListing &) = delete;
    StructureListing &operator=(const StructureListing &) = delete;

    // Whether the structure file lists the library, class or model; nullopt when it cannot
    // be read or its tags are broken.
    std::optional<bool> lists(const std::vector<std::string> &names) {
        const Element *structure = rootElement();
        if (!structure)
            return std::nullopt;
        Element library, cls, model;
        int rc = findLibrary(*structure, names[0].c_str(), &library);
        if (rc == VORN_OK && names.size() > 1)
            rc = findClass(library, names[1].c_str(), &cls);
        if (rc == VORN_OK && names.size() > 2)
            rc = findModelLine(cls, names[2].c_str(), &model);
        if (rc == VORN_E_BROKEN_TAGS)
            return std::nullopt;
        return rc == VORN_OK;
    }

private:
    // The <VORN_Structure> element, looked for at the first call; nullptr when the file cannot
    // be read or the element's tags are broken.
    const Element *rootElement() {
        if (!read_) {
            read_ = true;
            if (std::optional<RegularFile> file = readRegularFile(root_, "vorndbstruct", false)) {
                text_ = std::move(file->text);
                Element found;
                if (findRoot({text_.data(), text_.data() + text_.size()}, tag::VornStructure,
                             &found) == VORN_OK)
                    structure_ = found;
            }
        }
        return structure_ ? &*structure_ : nullptr;
    }

    int root_;
    bool read_ = false;
    std::string text_;
    std::optional<Element> structure_;
};

// A change to the tree: an entry the structure file does not list loses what its entry made
// (a folder only when empty, a model file only when still linked to its draft, either only
// when its writer made it); one whose removal the structure file shows is removed as far as
// its writer could remove it. Only a library or class folder or a model file is touched, each
// reached by descriptors from the root's. false when the change cannot be judged.
bool finishTreeChange(int root, const WriterRights &writer, TreeChange change,
                      std::string_view entry, StructureListing &listing) {
    const std::vector<std::string> names = entryNames(entry);
    // Nothing of ours: the note only goes.
    if (names.empty())
        return true;
    // The folders between the root and the entry, each entered from the one before without
    // following a link, so that none can lead out of the tree, now or later.
    orvane::Descriptor entered;
    int folder = root;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        entered = orvane::Descriptor(::openat(folder, names[i].c_str(), kFolderOpenFlags));
        // Nothing left to finish.
        if (!entered)
            return true;
        folder = entered.get();
    }
    const std::optional<bool> listed = listing.lists(names);
    if (!listed)
        return false;
    const std::string name(entry.substr(entry.rfind('/') + 1));
    const bool modelFile = names.size() == 3;
    // A new model file's draft is beside it.
    const std::vector<std::string> temporaries =
        modelFile ? databaseEntries(folder).temporaries : std::vector<std::string>{};
    const RemovalCheck writersRight = [&writer](const struct stat &holder,
                                                const struct stat &status) {
        return writer.mayRemove(holder, status);
    };
    struct stat holder {};
    struct stat status {};
    // A library or class is a folder, a model file anything else.
    const bool ours = ::fstat(folder, &holder) == 0 &&
                      ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                      (modelFile ? !S_ISDIR(status.st_mode) : S_ISDIR(status.st_mode));
    if (ours && !*listed && change == TreeChange::Makes) {
        if (writer.owns(status) && writer.mayRemove(holder, status) &&
            (!modelFile || linkedToTemporary(folder, status, temporaries)))
            ::unlinkat(folder, name.c_str(), modelFile ? 0 : AT_REMOVEDIR);
    } else if (ours && !*listed) {
        removeTreeAt(folder, name, writersRight);
    }
    removeTemporaries(folder, temporaries, writersRight);
    return true;
}

// The one temporary a rewrite's note stands for, `letters` after the database's prefix in the
// folder the note names: only its writer's own, and only where its writer may remove it.
void removeRewriteTemporary(const std::string &path, std::string_view letters,
                            const WriterRights &writer) {
    const orvane::Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return;
    removeTemporaries(folder.get(), {std::string(kTemporaryPrefix) + std::string(letters)},
                      [&writer](const struct stat &holder, const struct stat &status) {
                          return writer.owns(status) && writer.mayRemove(holder, status);
                      });
}

// Acts on the note `note` in the root, as far as the user who wrote it could have acted
// itself; false when it stays.
bool finishNote(int root, const std::string &note, StructureListing &listing) {
    const std::optional<RegularFile> file = readRegularFile(root, note, true, kNoteLimit);
    if (!file)
        return false;
    // A note is a file its writer made for it alone, which no one else may write: one that
    // others may write, or that has another name, can hold another's line under its owner's
    // name (a member's words in the owner's group-writable file, moved or linked into the
    // root). No change made it; it stays as it is.
    if (file->status.st_nlink != 1 || (file->status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    const std::string &text = file->text;
    // A note cut short before its last character was written records nothing done yet.
    if (text.empty() || text.back() != '\n' || text.size() >= kNoteLimit ||
        text.find('\n') != text.size() - 1)
        return true;
    const WriterRights writer(file->status.st_uid, root);
    const std::string_view line(text.data(), text.size() - 1);
    if (startsWith(line, kMakes))
        return finishTreeChange(root, writer, TreeChange::Makes, line.substr(kMakes.size()),
                                listing);
    if (startsWith(line, kRemoves))
        return finishTreeChange(root, writer, TreeChange::Removes, line.substr(kRemoves.size()),
                                listing);
    // Only the rewrite's own temporary, which bears the note's letters: any other in that folder
    // may be another database's.
    if (startsWith(line, kRewrites) && startsWith(line.substr(kRewrites.size()), "/"))
        removeRewriteTemporary(std::string(line.substr(kRewrites.size())),
                               orvane::temporaryLetters(note), writer);
    return true;
}

} // namespace

const char *databaseTemporaryPrefix() { return rootFolder() ? kDatabaseTemporaryPrefix : nullptr; }

ChangeNote::ChangeNote(TreeChange change, const std::string &entry) {
    record(std::string(change == TreeChange::Makes ? kMakes : kRemoves) + entry);
}

ChangeNote::ChangeNote(const std::string &file) {
    const char *root = rootFolder();
    if (!root)
        return;
    const orvane::FollowedPath followed = orvane::followLinks(file);
    if (followed.error != 0 || followed.descriptor >= 0)
        return;
    const std::string folder = orvane::openableFolder(orvane::directoryOf(followed.target));
    if (sameFolder(folder, root))
        return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (!error)
        record(std::string(kRewrites) + absolute.lexically_normal().string());
}

ChangeNote::~ChangeNote() {
    note_.reset();
    if (holdsLock_)
        releaseWriteLock();
}

std::string ChangeNote::temporaryLetters() const {
    return note_ ? std::string(orvane::temporaryLetters(note_->path())) : std::string();
}

void ChangeNote::record(const std::string &what) {
    const char *root = rootFolder();
    // Only under the lock: another writer would take a note made without it for a killed
    // change's, and finish or undo this change while it goes on.
    if (!root || !addWriteLockHold())
        return;
    holdsLock_ = true;
    auto note =
        std::make_unique<orvane::TemporaryFile>(std::string(root) + "/", std::string(kNotePrefix));
    // Readable by every member who may change the database and so finish the change, as far as
    // the umask lets a new model file be.
    if (note->ok() && orvane::writeAll(note->fd(), what + "\n") &&
        ::fchmod(note->fd(), orvane::creationMode(0644)) == 0 && note->close() == 0)
        note_ = std::move(note);
}

void finishInterruptedChanges() {
    const char *rootPath = rootFolder();
    if (!rootPath)
        return;
    const orvane::Descriptor root(::open(rootPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root)
        return;
    const DatabaseEntries entries = databaseEntries(root.get());
    StructureListing listing(root.get());
    for (const std::string &note : entries.notes)
        if (finishNote(root.get(), note, listing))
            ::unlinkat(root.get(), note.c_str(), 0);
    // No writer has one while the lock is held, whoever made it.
    removeTemporaries(root.get(), entries.temporaries,
                      [](const struct stat &, const struct stat &) { return true; });
}

} // namespace vornapi
