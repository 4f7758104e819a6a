#include "vornapi/change_note.h"

#include "common/file_path.h"
#include "common/follow_links.h"
#include "common/write_all.h"
#include "vornapi/db_manage.h"
#include "vornapi/model_file.h"
#include "vornapi/structure_entries.h"
#include "vornapi/text_edit.h"
#include "vornapi/write_lock.h"

#include <cstdlib>
#include <dirent.h>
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

// The letters orvane::TemporaryFile ends a name with.
constexpr std::size_t kLetters = 8;

// Whether name is prefix and then the eight lower-case letters or digits that
// orvane::TemporaryFile gives a name: a user's ".orvane-db-saved.tar" is none of ours.
bool madeName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kLetters || !startsWith(name, prefix))
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool sameFolder(const std::string &a, const std::string &b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The text of a regular file (its first `limit` bytes at most), read without ever waiting on a
// FIFO; links in the last component followed unless noFollow. nullopt when it is no readable
// regular file.
std::optional<std::string> readRegularFile(const std::string &path, bool noFollow,
                                           std::size_t limit = std::string::npos) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                                            (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        text.emplace();
        char buffer[8192];
        ssize_t n = 0;
        while (text->size() < limit && (n = ::read(fd, buffer, sizeof buffer)) > 0)
            text->append(buffer, static_cast<std::size_t>(n));
        if (n < 0)
            text.reset();
    }
    ::close(fd);
    return text;
}

// The database's entries in a folder: its temporaries and, in the root, its notes.
struct DatabaseEntries {
    std::vector<std::string> notes;
    std::vector<std::string> temporaries;
};

DatabaseEntries databaseEntries(const std::string &folder) {
    DatabaseEntries found;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (madeName(name, kNotePrefix))
            found.notes.emplace_back(folder + "/" + entry->d_name);
        else if (madeName(name, kTemporaryPrefix))
            found.temporaries.emplace_back(folder + "/" + entry->d_name);
    }
    return found;
}

// Whether path is another name of one of the temporaries: a new model file linked to its
// draft.
bool linkedToTemporary(const std::string &path, const std::vector<std::string> &temporaries) {
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink < 2)
        return false;
    for (const std::string &temporary : temporaries) {
        struct stat other {};
        if (::lstat(temporary.c_str(), &other) == 0 && other.st_dev == file.st_dev &&
            other.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// Every temporary is a regular file; anything else of that name is left alone.
void removeTemporaries(const std::vector<std::string> &temporaries) {
    for (const std::string &temporary : temporaries) {
        struct stat status {};
        if (::lstat(temporary.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(temporary.c_str());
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

// The structure file's text, read once for all notes.
class StructureListing {
public:
    explicit StructureListing(std::string root) : root_(std::move(root)) {}

    // Whether the structure file lists the library, class or model; nullopt when it cannot
    // be read or its tags are broken.
    std::optional<bool> lists(const std::vector<std::string> &names) {
        if (!read_) {
            read_ = true;
            text_ = readRegularFile(root_ + "/vorndbstruct", false);
        }
        if (!text_)
            return std::nullopt;
        Element structure, library, cls, model;
        if (findRoot({text_->data(), text_->data() + text_->size()}, tag::VornStructure,
                     &structure) != VORN_OK)
            return std::nullopt;
        int rc = findLibrary(structure, names[0].c_str(), &library);
        if (rc == VORN_OK && names.size() > 1)
            rc = findClass(library, names[1].c_str(), &cls);
        if (rc == VORN_OK && names.size() > 2)
            rc = findModelLine(cls, names[2].c_str(), &model);
        if (rc == VORN_E_BROKEN_TAGS)
            return std::nullopt;
        return rc == VORN_OK;
    }

private:
    std::string root_;
    bool read_ = false;
    std::optional<std::string> text_;
};

// Whether the folders between the root and the entry are folders in the tree, none of them a
// link that could lead a removal out of it.
bool foldersInTree(const std::string &root, const std::vector<std::string> &names) {
    std::string folder = root;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        folder += "/" + names[i];
        struct stat status {};
        if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    }
    return true;
}

// A change to the tree: an entry the structure file does not list loses what its entry made
// (a folder only when empty, a model file only when still linked to its draft); one whose
// removal the structure file shows is removed. false when that cannot be judged.
bool finishTreeChange(const std::string &root, TreeChange change, std::string_view entry,
                      StructureListing &listing) {
    const std::vector<std::string> names = entryNames(entry);
    // Nothing of ours, or nothing left to finish: the note only goes.
    if (names.empty() || !foldersInTree(root, names))
        return true;
    const std::optional<bool> listed = listing.lists(names);
    if (!listed)
        return false;
    const std::string path = root + "/" + std::string(entry);
    const bool modelFile = names.size() == 3;
    // A new model file's draft is beside it.
    const std::vector<std::string> temporaries =
        modelFile ? databaseEntries(path.substr(0, path.rfind('/'))).temporaries
                  : std::vector<std::string>{};
    if (!*listed && change == TreeChange::Makes) {
        if (!modelFile)
            ::rmdir(path.c_str());
        else if (linkedToTemporary(path, temporaries))
            ::unlink(path.c_str());
    } else if (!*listed) {
        if (modelFile)
            ::unlink(path.c_str());
        else
            vorn_common_delete_dir(path.c_str());
    }
    removeTemporaries(temporaries);
    return true;
}

// Acts on one note; false when it stays.
bool finishNote(const std::string &root, const std::string &note, StructureListing &listing) {
    const std::optional<std::string> text = readRegularFile(note, true, kNoteLimit);
    if (!text)
        return false;
    // A note cut short before its last character was written records nothing done yet.
    if (text->empty() || text->back() != '\n' || text->size() >= kNoteLimit ||
        text->find('\n') != text->size() - 1)
        return true;
    const std::string_view line(text->data(), text->size() - 1);
    if (startsWith(line, kMakes))
        return finishTreeChange(root, TreeChange::Makes, line.substr(kMakes.size()), listing);
    if (startsWith(line, kRemoves))
        return finishTreeChange(root, TreeChange::Removes, line.substr(kRemoves.size()), listing);
    // Only the rewrite's own temporary, which bears the note's letters: any other in that folder
    // may be another database's.
    if (startsWith(line, kRewrites) && startsWith(line.substr(kRewrites.size()), "/"))
        removeTemporaries({std::string(line.substr(kRewrites.size())) + "/" +
                           std::string(kTemporaryPrefix) + note.substr(note.size() - kLetters)});
    return true;
}

} // namespace

const char *databaseTemporaryPrefix() { return rootFolder() ? kDatabaseTemporaryPrefix : nullptr; }

ChangeNote::ChangeNote(TreeChange change, const std::string &entry) {
    holdsLock_ = acquireWriteLock() == VORN_OK;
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
    return note_ ? note_->path().substr(note_->path().size() - kLetters) : std::string();
}

void ChangeNote::record(const std::string &what) {
    const char *root = rootFolder();
    if (!root)
        return;
    auto note =
        std::make_unique<orvane::TemporaryFile>(std::string(root) + "/", std::string(kNotePrefix));
    // Readable by every member who may change the database and so finish the change, as far as
    // the umask lets a new model file be.
    if (note->ok() && orvane::writeAll(note->fd(), what + "\n") &&
        ::fchmod(note->fd(), orvane::creationMode(0644)) == 0 && note->close() == 0)
        note_ = std::move(note);
}

void finishInterruptedChanges() {
    const char *rootVariable = rootFolder();
    if (!rootVariable)
        return;
    const std::string root = rootVariable;
    const DatabaseEntries entries = databaseEntries(root);
    StructureListing listing(root);
    for (const std::string &note : entries.notes)
        if (finishNote(root, note, listing))
            ::unlink(note.c_str());
    removeTemporaries(entries.temporaries);
}

} // namespace vornapi
