#include "vornapi/changes/change_note.h"

#include "common/descriptor.h"
#include "common/file_path.h"
#include "common/follow_links.h"
#include "common/same_file.h"
#include "common/write_all.h"
#include "vornapi/atomic_write.h"
#include "vornapi/changes/entry_folder.h"
#include "vornapi/changes/file_identity.h"
#include "vornapi/changes/folder_sync.h"
#include "vornapi/changes/mount_boundary.h"
#include "vornapi/changes/tree_removal.h"
#include "vornapi/changes/write_lock.h"
#include "vornapi/changes/writer_rights.h"
#include "vornapi/model_file.h"
#include "vornapi/structure_entries.h"
#include "vornapi/text_edit.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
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
// The lines that bind a tree change's note: the structure file a new entry's change found; the
// new structure file a removal wrote, and the entry it found ("none" where there was none).
constexpr std::string_view kFoundBinding = "found ";
constexpr std::string_view kWroteBinding = "wrote ";
constexpr std::string_view kEntryBinding = "entry ";
constexpr std::string_view kModelSuffix = ".vorn";
constexpr const char *kStructureFile = "vorndbstruct";
// Far more than any note holds; a longer file of a note's name is none of ours.
constexpr std::size_t kNoteLimit = 64 * 1024;

const char *rootFolder() { return std::getenv("VORNROOT"); }

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether the entries of a folder are on the disk, by what its sync gave (`error`) or by syncing
// the folder `path`: synced (as far as its file system syncs folders), or no folder there to hold
// anything.
bool folderOnDisk(int error) { return error == 0 || error == ENOENT || error == ENOTDIR; }
bool folderOnDisk(const std::string &path) { return folderOnDisk(syncFolder(path)); }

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
            if (std::optional<RegularFile> file = readRegularFile(root_, kStructureFile, false)) {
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

// Whether a folder that could not be opened, failing with `error`, is missing: no entry of its
// name stands, or one that is no folder (a link or a file in its place). Any other cause (no right
// to search the folder that holds it or to read it, an I/O error, no memory) tells nothing of what
// it holds.
bool missingFolder(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

// The folder that holds the entry `names` name, each folder between entered from the one before
// without following a link, so that none can lead out of the tree, now or later; nor out of the
// root's mount `rootMount` (none where it cannot be told): a folder on the way that another
// mount covers is not entered.
class EntryHolder {
public:
    EntryHolder(int root, const std::vector<std::string> &names,
                const std::optional<MountMark> &rootMount)
        : folder_(root) {
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            entered_ = orvane::Descriptor(::openat(folder_, names[i].c_str(), kFolderOpenFlags));
            if (!entered_) {
                hidden_ = !missingFolder(errno);
                folder_ = -1;
                return;
            }
            const std::optional<MountMark> mount = mountOfFolder(entered_.get());
            if (!rootMount || !mount || !mount->sameMount(*rootMount)) {
                folder_ = -1;
                hidden_ = true;
                return;
            }
            folder_ = entered_.get();
        }
    }
    // The folder's descriptor; -1 when a folder on the way is missing or none, or hidden.
    int get() const { return folder_; }
    // Whether a folder on the way stands but was not entered: it lies in another mount than the
    // root's, or it cannot be opened for another cause than being missing.
    bool hidden() const { return hidden_; }

private:
    orvane::Descriptor entered_;
    int folder_;
    bool hidden_ = false;
};

// The structure file in place, its link followed as every reader follows it; named for a note
// where `lasting` is given (vornapi/changes/file_identity.h).
FileIdentity structureIdentity(int root, const LastingGenerations *lasting = nullptr) {
    return FileIdentity::of(root, kStructureFile, 0, lasting);
}

// Whether the name `named` a note gives binds the file `current` names now: one in the mount of
// the root folder open as `root` (vornapi/changes/file_identity.h).
bool bindsOnRoot(int root, const FileIdentity &named, const FileIdentity &current) {
    struct stat status {};
    const std::optional<MountMark> mount = mountOfFolder(root);
    return mount && ::fstat(root, &status) == 0 && named.bindsFile(current, *mount, status.st_dev);
}

// What every user who may have written the note may remove.
RemovalCheck writersRight(const WriterRights &writer) {
    return [&writer](int folder, const struct stat &folderStatus, const struct stat &entry) {
        return writer.mayRemove(folder, folderStatus, entry);
    };
}

// Whether `status` is of the kind the entry `names` name: a library or class is a folder, a
// model file anything else.
bool entryKind(const std::vector<std::string> &names, const struct stat &status) {
    return names.size() == 3 ? !S_ISDIR(status.st_mode) : S_ISDIR(status.st_mode);
}

// What becomes of a note once the recovery met it.
enum class NoteFate {
    // Its change is finished or undone, or it records nothing that stands.
    Goes,
    // Its change cannot be judged (the structure file unreadable, or its tags broken) or stopped
    // short, or what it covers cannot be synced to the disk; or it can no longer be bound to its
    // change, whose entry stands half changed; or it is no note (another name of a file, or no
    // regular file).
    Stays,
};

// The entry a tree change's note names, where it stands now: the folder that holds it, and its
// status when it stands.
struct NamedEntry {
    std::vector<std::string> names;
    EntryHolder holder;
    std::string name;
    std::optional<struct stat> status;
    // Whether the folder that holds it was entered but the entry cannot be looked at there.
    bool unknown = false;

    NamedEntry(int root, const std::string &entry)
        : names(entryNames(entry)), holder(root, names, mountOfFolder(root)),
          name(entry.substr(entry.rfind('/') + 1)) {
        struct stat found {};
        if (!located())
            return;
        if (::fstatat(holder.get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0)
            status = found;
        else
            // The folder that holds it may not be searched: the entry may stand all the same.
            unknown = errno != ENOENT && errno != ENAMETOOLONG;
    }
    // Whether the entry may stand where it cannot be seen now: another mount than the root's
    // covers a folder on its way, where what stands is none of the tree's and the tree's own
    // entry may lie hidden beneath, or a folder on its way stands but cannot be opened or
    // searched (no right to, an I/O error, no memory). (A mount on the entry itself binds no
    // note and cannot be removed.)
    bool hidden() const { return holder.hidden() || unknown; }
    // Whether the entry names one of ours and every folder on its way stands.
    bool located() const { return !names.empty() && holder.get() >= 0; }
    // Its identity, a link not followed (named for a note where `lasting` is given); "none"
    // where it does not stand.
    FileIdentity identity(const LastingGenerations *lasting = nullptr) const {
        return located()
                   ? FileIdentity::of(holder.get(), name.c_str(), AT_SYMLINK_NOFOLLOW, lasting)
                   : FileIdentity();
    }
    // Whether it stands, of the kind its names call for.
    bool standsAsItsKind() const { return status && entryKind(names, *status); }
};

// The fate of a note once what its change and the recovery did in the folders `folders` (open,
// or -1 for none) is on the disk: a note that goes stays where one cannot be synced, for the next
// change to judge, lest a crash bring back what it covers without it.
NoteFate onceOnDisk(NoteFate fate, std::initializer_list<int> folders) {
    if (fate == NoteFate::Goes)
        for (const int folder : folders)
            if (folder >= 0 && syncFolder(folder) != 0)
                return NoteFate::Stays;
    return fate;
}

// A note that cannot be bound to its change: it stays, not obeyed, while its entry stands of its
// kind and the structure file does not list it, half changed; otherwise it records nothing that
// stands.
NoteFate unboundNote(const NamedEntry &named, StructureListing &listing) {
    if (!named.standsAsItsKind())
        return NoteFate::Goes;
    // Unlisted, half changed, or not to be judged: it stays.
    return listing.lists(named.names).value_or(false) ? NoteFate::Goes : NoteFate::Stays;
}

// Undoes a new entry whose change did not land: an entry the structure file does not list loses
// what its change made (a folder only when empty, a model file only when still linked to its
// draft, either only when the note's owner made it and every user who may have written the
// note may remove it).
NoteFate undoEntry(const NamedEntry &named, const WriterRights &writer,
                   const std::vector<std::string> &temporaries, StructureListing &listing) {
    const std::optional<bool> listed = listing.lists(named.names);
    if (!listed)
        return NoteFate::Stays;
    const int folder = named.holder.get();
    const bool modelFile = named.names.size() == 3;
    if (*listed || !named.standsAsItsKind() || !writer.owns(*named.status) ||
        (modelFile && !linkedToTemporary(folder, *named.status, temporaries)))
        return NoteFate::Goes;
    struct stat holderStatus {};
    if (::fstat(folder, &holderStatus) != 0 ||
        !writer.mayRemove(folder, holderStatus, *named.status))
        return NoteFate::Stays;
    // A folder that holds something now is no longer only what the change made.
    if (::unlinkat(folder, named.name.c_str(), modelFile ? 0 : AT_REMOVEDIR) != 0 &&
        errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
        return NoteFate::Stays;
    return NoteFate::Goes;
}

// A new entry: while the structure file is the one the change found, the change did not land
// and is undone. A new model file's drafts beside it go once nothing of the change is left.
NoteFate undoNewEntry(int root, const WriterRights &writer, const std::string &entry,
                      const FileIdentity &found, StructureListing &listing) {
    const NamedEntry named(root, entry);
    // Only a folder or model file in the root's mount is undone: the note waits for the entry
    // another mount covers, or a folder that cannot be opened now hides.
    if (named.hidden())
        return NoteFate::Stays;
    // Nothing of ours, or nothing left to undo.
    if (!named.located())
        return onceOnDisk(NoteFate::Goes, {root});
    const int folder = named.holder.get();
    const std::vector<std::string> temporaries =
        named.names.size() == 3 ? databaseEntries(folder).temporaries : std::vector<std::string>{};
    const NoteFate fate = bindsOnRoot(root, found, structureIdentity(root))
                              ? undoEntry(named, writer, temporaries, listing)
                              : unboundNote(named, listing);
    if (fate == NoteFate::Goes)
        removeTemporaries(folder, temporaries, writersRight(writer));
    return onceOnDisk(fate, {root, folder});
}

// A removal the structure file shows is carried out as far as its writer could remove each
// entry itself, while the structure file in place is the one the change wrote and the entry the
// one it found; where it stops short the database is half changed, and the note stays for a
// later writer.
NoteFate removalFate(int root, const WriterRights &writer, const NamedEntry &named,
                     const FileIdentity &written, const FileIdentity &found,
                     StructureListing &listing) {
    if (!named.standsAsItsKind())
        return NoteFate::Goes;
    if (!bindsOnRoot(root, written, structureIdentity(root)) ||
        !bindsOnRoot(root, found, named.identity()))
        return unboundNote(named, listing);
    const std::optional<bool> listed = listing.lists(named.names);
    if (!listed)
        return NoteFate::Stays;
    // Listed again by hand: the removal is taken back.
    if (*listed)
        return NoteFate::Goes;
    // Nothing is removed of a tree that holds another mount: the removal would stop there.
    const int holder = named.holder.get();
    return checkTreeInOneMount(holder, named.name) == 0 &&
                   removeTree(holder, named.name, writersRight(writer)) == 0
               ? NoteFate::Goes
               : NoteFate::Stays;
}

// A removal's note, bound by the files its change wrote and found (unbound where either is
// missing); it goes once the root and the folder that held the entry are on the disk.
NoteFate finishRemoval(int root, const WriterRights &writer, const std::string &entry,
                       const std::optional<FileIdentity> &written,
                       const std::optional<FileIdentity> &found, StructureListing &listing) {
    const NamedEntry named(root, entry);
    // What another mount covers is never removed: the note waits for the tree's own entry, as it
    // does for one that a folder that cannot be opened now hides.
    if (named.hidden())
        return NoteFate::Stays;
    const NoteFate fate = written && found
                              ? removalFate(root, writer, named, *written, *found, listing)
                              : unboundNote(named, listing);
    return onceOnDisk(fate, {root, named.holder.get()});
}

// The one temporary a rewrite's note stands for, `letters` after the database's prefix in the
// folder the note names: only its writer's own, and only where its writer may remove it. The
// note goes once that folder is on the disk.
NoteFate removeRewriteTemporary(const std::string &path, std::string_view letters,
                                const WriterRights &writer) {
    const orvane::Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Only a missing folder holds no temporary: one that cannot be opened now may.
    if (!folder)
        return missingFolder(errno) ? NoteFate::Goes : NoteFate::Stays;
    const std::string temporary = std::string(kTemporaryPrefix) + std::string(letters);
    // Nor does one opened but not searched tell whether the temporary stands.
    struct stat status {};
    if (::fstatat(folder.get(), temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno != ENOENT)
        return NoteFate::Stays;
    removeTemporaries(
        folder.get(), {temporary},
        [&writer](int holder, const struct stat &holderStatus, const struct stat &status) {
            return writer.owns(status) && writer.mayRemove(holder, holderStatus, status);
        });
    return onceOnDisk(NoteFate::Goes, {folder.get()});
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

// The rest of `line` after `prefix`, when it begins so.
std::optional<std::string_view> after(std::string_view line, std::string_view prefix) {
    if (!startsWith(line, prefix))
        return std::nullopt;
    return line.substr(prefix.size());
}

// Whether `note` in the root is a note the process may not read (another user's, made without
// read access for it), and so records what cannot be told; an empty one, cut short before it
// recorded anything (`empty`), records nothing.
bool unreadableNote(int root, const std::string &note, bool empty) {
    struct stat status {};
    return ::fstatat(root, note.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode) && status.st_nlink == 1 && (status.st_size == 0) == empty &&
           ::faccessat(root, note.c_str(), R_OK, AT_EACCESS) != 0;
}

// Acts on the note `note` in the root, as far as every user who may have written it could have
// acted itself.
NoteFate finishNote(int root, const std::string &note, StructureListing &listing) {
    const std::optional<RegularFile> file = readRegularFile(root, note, true, kNoteLimit);
    if (!file)
        return unreadableNote(root, note, true) ? NoteFate::Goes : NoteFate::Stays;
    // A note is a file of its own: one with another name may have been written through that
    // name as another file, by whoever may write that (the owner's file linked into the root).
    if (file->status.st_nlink != 1)
        return NoteFate::Stays;
    if (file->text.size() >= kNoteLimit)
        return NoteFate::Goes;
    const std::vector<std::string_view> lines = noteLines(file->text);
    const WriterRights writer(file->status, root);
    if (lines.empty())
        return NoteFate::Goes;
    if (const auto made = after(lines[0], kMakes)) {
        const auto found = lines.size() == 2 ? after(lines[1], kFoundBinding) : std::nullopt;
        return undoNewEntry(root, writer, std::string(*made),
                            found ? FileIdentity::parse(*found) : FileIdentity(), listing);
    }
    if (const auto removed = after(lines[0], kRemoves)) {
        const auto written = lines.size() == 3 ? after(lines[1], kWroteBinding) : std::nullopt;
        const auto found = lines.size() == 3 ? after(lines[2], kEntryBinding) : std::nullopt;
        const auto parsed = [](std::optional<std::string_view> line) {
            return line ? std::optional<FileIdentity>(FileIdentity::parse(*line)) : std::nullopt;
        };
        return finishRemoval(root, writer, std::string(*removed), parsed(written), parsed(found),
                             listing);
    }
    // Only the rewrite's own temporary, which bears the note's letters: any other in that folder
    // may be another database's.
    const auto folder = after(lines[0], kRewrites);
    if (lines.size() == 1 && folder && startsWith(*folder, "/"))
        return removeRewriteTemporary(std::string(*folder), orvane::temporaryLetters(note), writer);
    return NoteFate::Goes;
}

// Where the root grants the group write access (or everyone), a new note is made readable to
// them too, whatever the umask, since any of them may finish its change: in the root's group
// (which a member may give its own file), like the lock file. Never writable by more than its
// owner: a note others may write is judged as the least of them. false when its mode cannot be
// set.
bool readableByRootsWriters(int note, const char *root) {
    struct stat folder {};
    struct stat status {};
    if (::stat(root, &folder) != 0 || ::fstat(note, &status) != 0)
        return false;
    mode_t mode = status.st_mode & 07777;
    if ((folder.st_mode & S_IWGRP) != 0) {
        // Failing that (the owner in another group), the members' changes fail until the owner
        // finishes the note.
        if (status.st_gid != folder.st_gid)
            (void)::fchown(note, static_cast<uid_t>(-1), folder.st_gid);
        mode |= S_IRGRP;
    }
    if ((folder.st_mode & S_IWOTH) != 0)
        mode |= S_IROTH;
    return ::fchmod(note, mode) == 0;
}

} // namespace

const char *databaseTemporaryPrefix() { return rootFolder() ? kDatabaseTemporaryPrefix : nullptr; }

ChangeNote ChangeNote::forTreeChange(
    const std::string &entry, int folder,
    const std::function<std::string(int root, const LastingGenerations &)> &text) {
    ChangeNote note;
    if (!note.holdLock())
        return note;
    const orvane::Descriptor root(::open(rootFolder(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A library's folder is the root itself; a class's or model's is synced through the
    // descriptor the change acts in, wherever a folder on its way is moved meanwhile.
    const bool belowLibrary = entry.find('/') != std::string::npos;
    if (belowLibrary)
        note.entryFolder_ = orvane::Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!root || (belowLibrary && !note.entryFolder_)) {
        note.unwritten_ = true;
        return note;
    }
    note.changedFolders_ = {rootFolder()};
    note.record([&](const LastingGenerations &lasting) { return text(root.get(), lasting); });
    return note;
}

ChangeNote ChangeNote::forNewEntry(const std::string &entry, int folder) {
    return forTreeChange(entry, folder, [&](int root, const LastingGenerations &lasting) {
        return std::string(kMakes) + entry + "\n" + std::string(kFoundBinding) +
               structureIdentity(root, &lasting).text() + "\n";
    });
}

ChangeNote ChangeNote::forRemoval(const std::string &entry, const std::string &written,
                                  int folder) {
    const std::string name = entry.substr(entry.rfind('/') + 1);
    return forTreeChange(entry, folder, [&](int, const LastingGenerations &lasting) {
        return std::string(kRemoves) + entry + "\n" + std::string(kWroteBinding) +
               FileIdentity::of(AT_FDCWD, written.c_str(), AT_SYMLINK_NOFOLLOW, &lasting).text() +
               "\n" + std::string(kEntryBinding) +
               FileIdentity::of(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, &lasting).text() +
               "\n";
    });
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
    if (!error && note.holdLock()) {
        note.changedFolders_ = {absolute.string()};
        note.record([&absolute](const LastingGenerations &) {
            return std::string(kRewrites) + absolute.lexically_normal().string() + "\n";
        });
    }
    return note;
}

ChangeNote::ChangeNote(ChangeNote &&other) noexcept { swap(other); }

ChangeNote &ChangeNote::operator=(ChangeNote &&other) noexcept {
    ChangeNote gone(std::move(other));
    swap(gone);
    return *this;
}

void ChangeNote::swap(ChangeNote &other) noexcept {
    std::swap(note_, other.note_);
    std::swap(own_, other.own_);
    std::swap(written_, other.written_);
    std::swap(changedFolders_, other.changedFolders_);
    std::swap(entryFolder_, other.entryFolder_);
    std::swap(holdsLock_, other.holdsLock_);
    std::swap(unwritten_, other.unwritten_);
}

ChangeNote::~ChangeNote() {
    if (note_) {
        voidNote();
        if (note_ && !atItsName())
            note_->release();
    }
    note_.reset();
    if (holdsLock_)
        releaseWriteLock();
}

std::string ChangeNote::temporaryLetters() const {
    return note_ ? std::string(orvane::temporaryLetters(note_->path())) : std::string();
}

void ChangeNote::release() {
    if (note_)
        note_->release();
    note_.reset();
    own_.reset();
}

bool ChangeNote::atItsName() const {
    struct stat status {};
    return ::lstat(note_->path().c_str(), &status) == 0 && orvane::sameEntry(status, written_) &&
           status.st_nlink == 1;
}

int ChangeNote::ended(int rc) {
    voidNote();
    return rc;
}

void ChangeNote::voidNote() {
    if (!own_)
        return;
    // What the change made, moved or removed reaches the disk first, so that a crash never
    // leaves an empty note beside a change half on the disk. Where it cannot be told to be there,
    // the note stays as it is for the next change to judge: the full note of a change that
    // landed, or ended with nothing of it standing, finishes or undoes nothing.
    for (const std::string &folder : changedFolders_)
        if (!folderOnDisk(folder)) {
            release();
            return;
        }
    if (entryFolder_ && !folderOnDisk(syncHeldFolder(entryFolder_.get()))) {
        release();
        return;
    }
    // Emptied through the change's own descriptor, wherever another hand has moved or linked it
    // meanwhile: a note that records nothing binds nothing, and the next writer removes it.
    // Truncating a regular file open for writing fails only on an I/O error or on a file the
    // superuser made append-only; such a note keeps its text, bound as before to a structure
    // file that the change's end (landed, or failed after nothing of it stood) leaves binding
    // nothing to undo.
    (void)::ftruncate(own_.get(), 0);
    own_.reset();
}

bool ChangeNote::holdLock() {
    // Only under the lock: another writer would take a note made without it for a killed
    // change's, and finish or undo this change while it goes on.
    holdsLock_ = rootFolder() && addWriteLockHold();
    return holdsLock_;
}

void ChangeNote::record(const std::function<std::string(const LastingGenerations &)> &text) {
    unwritten_ = true;
    auto note = std::make_unique<orvane::TemporaryFile>(
        std::string(rootFolder()) + "/", std::string(kNotePrefix), std::string(), 0644);
    if (!note->ok() || !readableByRootsWriters(note->fd(), rootFolder()))
        return;
    // Kept open to void the note once the change ended, wherever it is by then.
    orvane::Descriptor own(::fcntl(note->fd(), F_DUPFD_CLOEXEC, 0));
    // The note, the process's own file on the root's file system, tells whose generation
    // numbers last.
    const LastingGenerations lasting(note->fd());
    // On the disk, its name too, before the change makes, moves or removes anything.
    if (!own || !orvane::writeAll(note->fd(), text(lasting)) ||
        ::fstat(note->fd(), &written_) != 0 || ::fsync(note->fd()) != 0 || note->close() != 0 ||
        !folderOnDisk(rootFolder()))
        return;
    note_ = std::move(note);
    own_ = std::move(own);
    unwritten_ = false;
}

bool finishInterruptedChanges() {
    const char *rootPath = rootFolder();
    if (!rootPath)
        return true;
    const orvane::Descriptor root(::open(rootPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root)
        return true;
    const DatabaseEntries entries = databaseEntries(root.get());
    // Nothing is touched then: the change fails, and the note waits for a user who may read it.
    for (const std::string &note : entries.notes)
        if (unreadableNote(root.get(), note, false))
            return false;
    StructureListing listing(root.get());
    for (const std::string &note : entries.notes)
        if (finishNote(root.get(), note, listing) == NoteFate::Goes)
            ::unlinkat(root.get(), note.c_str(), 0);
    // No writer has one while the lock is held, whoever made it.
    removeTemporaries(root.get(), entries.temporaries,
                      [](int, const struct stat &, const struct stat &) { return true; });
    return true;
}

} // namespace vornapi
