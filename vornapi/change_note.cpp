#include "vornapi/change_note.h"

#include "common/descriptor.h"
#include "common/file_path.h"
#include "common/follow_links.h"
#include "common/same_file.h"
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
#include <utility>
#include <vector>

namespace vornapi {

namespace {

constexpr std::string_view kTemporaryPrefix = kDatabaseTemporaryPrefix;
constexpr std::string_view kNotePrefix = ".orvane-db-note-";
constexpr std::string_view kMakes = "makes ";
constexpr std::string_view kRemoves = "removes ";
constexpr std::string_view kRewrites = "rewrites ";
// A tree change's second line: the structure file a new entry's change found, or the entry a
// removal found ("none" when there was none).
constexpr std::string_view kStructureBinding = "structure ";
constexpr std::string_view kEntryBinding = "entry ";
constexpr std::string_view kNoIdentity = "none";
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
           orvane::sameEntry(first, second);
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
            orvane::sameEntry(other, file))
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
            S_ISREG(status.st_mode) && mayRemove(folder, holder, status))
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

// The folder that holds the entry `names` name, each folder between entered from the one before
// without following a link, so that none can lead out of the tree, now or later.
class EntryHolder {
public:
    EntryHolder(int root, const std::vector<std::string> &names) : folder_(root) {
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            entered_ = orvane::Descriptor(::openat(folder_, names[i].c_str(), kFolderOpenFlags));
            if (!entered_) {
                folder_ = -1;
                return;
            }
            folder_ = entered_.get();
        }
    }
    // The folder's descriptor; -1 when a folder on the way is missing or none.
    int get() const { return folder_; }

private:
    orvane::Descriptor entered_;
    int folder_;
};

std::string timeText(const struct statx_timestamp &time) {
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

// "MAJOR:MINOR INODE": the file, while it exists.
std::string deviceAndInode(const struct statx &status) {
    return std::to_string(status.stx_dev_major) + ":" + std::to_string(status.stx_dev_minor) + " " +
           std::to_string(status.stx_ino);
}

// The structure file a change finds: a new one renamed in, by the change or a later one, is
// another inode, and an edit in place changes its change time.
std::string structureIdentity(int root) {
    struct statx status {};
    if (::statx(root, "vorndbstruct", 0, STATX_BASIC_STATS, &status) != 0)
        return std::string(kNoIdentity);
    return deviceAndInode(status) + " " + std::to_string(status.stx_size) + " " +
           timeText(status.stx_ctime);
}

// The entry `name` of the folder open as `folder`, a link not followed: another entry moved into
// its place is another inode, and its birth time, where the file system keeps one, tells a
// reused inode number apart. nullopt when there is none.
std::optional<std::string> entryIdentity(int folder, const std::string &name) {
    struct statx status {};
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &status) != 0)
        return std::nullopt;
    return deviceAndInode(status) + " " +
           ((status.stx_mask & STATX_BTIME) != 0 ? timeText(status.stx_btime) : std::string("-"));
}

// A tree change's note: what it does, and the file it acts on as the change finds it.
std::string entryNoteText(int root, TreeChange change, const std::string &entry) {
    if (change == TreeChange::Makes)
        return std::string(kMakes) + entry + "\n" + std::string(kStructureBinding) +
               structureIdentity(root) + "\n";
    const std::vector<std::string> names = entryNames(entry);
    const EntryHolder holder(root, names);
    std::optional<std::string> identity;
    if (!names.empty() && holder.get() >= 0)
        identity = entryIdentity(holder.get(), entry.substr(entry.rfind('/') + 1));
    return std::string(kRemoves) + entry + "\n" + std::string(kEntryBinding) +
           identity.value_or(std::string(kNoIdentity)) + "\n";
}

// What the note's writer may remove: what the folder's mode grants it, and in a folder whose
// access list may grant or deny it more, only what the kernel judges as the writer acts itself.
RemovalCheck writersRight(const WriterRights &writer) {
    return [&writer](int folder, const struct stat &folderStatus, const struct stat &entry) {
        return writer.mayRemove(folderStatus, entry) &&
               (writer.judgedByKernel() || !carriesAccessList(folder));
    };
}

// Whether `status` is of the kind the entry `names` name: a library or class is a folder, a
// model file anything else.
bool entryKind(const std::vector<std::string> &names, const struct stat &status) {
    return names.size() == 3 ? !S_ISDIR(status.st_mode) : S_ISDIR(status.st_mode);
}

// A new entry: while the structure file is the one the change found, the change did not land,
// and an entry the structure file does not list loses what its entry made (a folder only when
// empty, a model file only when still linked to its draft, either only when its writer made it
// and may remove it). A new model file's draft beside it goes either way. false when the change
// cannot be judged.
bool undoNewEntry(int root, const WriterRights &writer, const std::string &entry,
                  std::string_view structure, StructureListing &listing) {
    const std::vector<std::string> names = entryNames(entry);
    const EntryHolder holder(root, names);
    // Nothing of ours, or nothing left to undo.
    if (names.empty() || holder.get() < 0)
        return true;
    const int folder = holder.get();
    const std::string name = entry.substr(entry.rfind('/') + 1);
    const bool modelFile = names.size() == 3;
    const std::vector<std::string> temporaries =
        modelFile ? databaseEntries(folder).temporaries : std::vector<std::string>{};
    const RemovalCheck mayRemove = writersRight(writer);
    if (structure == structureIdentity(root)) {
        const std::optional<bool> listed = listing.lists(names);
        if (!listed)
            return false;
        struct stat holderStatus {};
        struct stat status {};
        if (!*listed && ::fstat(folder, &holderStatus) == 0 &&
            ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            entryKind(names, status) && writer.owns(status) &&
            mayRemove(folder, holderStatus, status) &&
            (!modelFile || linkedToTemporary(folder, status, temporaries)))
            ::unlinkat(folder, name.c_str(), modelFile ? 0 : AT_REMOVEDIR);
    }
    removeTemporaries(folder, temporaries, mayRemove);
    return true;
}

// A removal the structure file shows is carried out as far as its writer could remove each
// entry itself, on the entry the change found and no other. false when it stops short or cannot
// be judged: the database is half changed, and the note stays for a later writer.
bool finishRemoval(int root, const WriterRights &writer, const std::string &entry,
                   std::string_view found, StructureListing &listing) {
    const std::vector<std::string> names = entryNames(entry);
    const EntryHolder holder(root, names);
    if (names.empty() || holder.get() < 0)
        return true;
    const std::string name = entry.substr(entry.rfind('/') + 1);
    // Gone, or another entry in its place.
    if (entryIdentity(holder.get(), name) != std::optional<std::string>(found))
        return true;
    const std::optional<bool> listed = listing.lists(names);
    if (!listed)
        return false;
    struct stat status {};
    // Still listed: the removal never happened.
    if (*listed || ::fstatat(holder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !entryKind(names, status))
        return true;
    return removeTreeAt(holder.get(), name, writersRight(writer));
}

// The one temporary a rewrite's note stands for, `letters` after the database's prefix in the
// folder the note names: only its writer's own, and only where its writer may remove it.
void removeRewriteTemporary(const std::string &path, std::string_view letters,
                            const WriterRights &writer) {
    const orvane::Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return;
    const RemovalCheck mayRemove = writersRight(writer);
    removeTemporaries(folder.get(), {std::string(kTemporaryPrefix) + std::string(letters)},
                      [&writer, &mayRemove](int holder, const struct stat &holderStatus,
                                            const struct stat &status) {
                          return writer.owns(status) && mayRemove(holder, holderStatus, status);
                      });
}

bool sameTime(const struct timespec &a, const struct timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The lines of a note, each without its newline; none when the note was cut short before its
// last character was written, and so records nothing done yet.
std::vector<std::string_view> noteLines(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.empty() || text.back() != '\n')
        return lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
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
    // A note is written once, with its final mode: a rename or a link sets its change time
    // anew. One moved or linked since (taken away while its change went on, and brought back
    // once that change's entries are others) is no longer the record of a change in hand.
    if (!sameTime(file->status.st_ctim, file->status.st_mtim) || file->text.size() >= kNoteLimit)
        return true;
    const std::vector<std::string_view> lines = noteLines(file->text);
    const WriterRights writer(file->status.st_uid, root);
    if (lines.size() == 2 && startsWith(lines[0], kMakes) &&
        startsWith(lines[1], kStructureBinding))
        return undoNewEntry(root, writer, std::string(lines[0].substr(kMakes.size())),
                            lines[1].substr(kStructureBinding.size()), listing);
    if (lines.size() == 2 && startsWith(lines[0], kRemoves) && startsWith(lines[1], kEntryBinding))
        return finishRemoval(root, writer, std::string(lines[0].substr(kRemoves.size())),
                             lines[1].substr(kEntryBinding.size()), listing);
    // Only the rewrite's own temporary, which bears the note's letters: any other in that folder
    // may be another database's.
    if (lines.size() == 1 && startsWith(lines[0], kRewrites) &&
        startsWith(lines[0].substr(kRewrites.size()), "/"))
        removeRewriteTemporary(std::string(lines[0].substr(kRewrites.size())),
                               orvane::temporaryLetters(note), writer);
    return true;
}

} // namespace

const char *databaseTemporaryPrefix() { return rootFolder() ? kDatabaseTemporaryPrefix : nullptr; }

ChangeNote ChangeNote::forEntry(TreeChange change, const std::string &entry) {
    ChangeNote note;
    const char *root = rootFolder();
    const orvane::Descriptor folder(root ? ::open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    if (folder)
        note.record(entryNoteText(folder.get(), change, entry));
    return note;
}

ChangeNote ChangeNote::forRewrite(const std::string &file) {
    ChangeNote note;
    const char *root = rootFolder();
    if (!root)
        return note;
    const orvane::FollowedPath followed = orvane::followLinks(file);
    if (followed.error != 0 || followed.descriptor >= 0)
        return note;
    const std::string folder = orvane::openableFolder(orvane::directoryOf(followed.target));
    if (sameFolder(folder, root))
        return note;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (!error)
        note.record(std::string(kRewrites) + absolute.lexically_normal().string() + "\n");
    return note;
}

ChangeNote::ChangeNote(ChangeNote &&other) noexcept
    : note_(std::move(other.note_)), holdsLock_(std::exchange(other.holdsLock_, false)) {}

ChangeNote::~ChangeNote() {
    note_.reset();
    if (holdsLock_)
        releaseWriteLock();
}

std::string ChangeNote::temporaryLetters() const {
    return note_ ? std::string(orvane::temporaryLetters(note_->path())) : std::string();
}

void ChangeNote::keep() {
    // Renamed onto its own name, which changes nothing on the disk (its change time included),
    // it is no longer a temporary: neither this object nor a signal removes it.
    if (note_ && note_->moveTo(note_->path()) == 0)
        note_.reset();
}

void ChangeNote::record(const std::string &text) {
    const char *root = rootFolder();
    // Only under the lock: another writer would take a note made without it for a killed
    // change's, and finish or undo this change while it goes on.
    if (!root || !addWriteLockHold())
        return;
    holdsLock_ = true;
    // Made with its final mode and written at once, so that its change time stays its last
    // write's; readable by every member who may change the database and so finish the change,
    // as far as the umask lets a new model file be.
    auto note = std::make_unique<orvane::TemporaryFile>(
        std::string(root) + "/", std::string(kNotePrefix), std::string(), 0644);
    if (note->ok() && orvane::writeAll(note->fd(), text) && note->close() == 0)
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
                      [](int, const struct stat &, const struct stat &) { return true; });
}

} // namespace vornapi
