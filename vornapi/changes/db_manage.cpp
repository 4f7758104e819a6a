// Entering and removing libraries, classes and models: the structure file is edited in memory
// and rewritten together with the change to the tree, with SIGINT, SIGTERM and SIGHUP held back
// from the first change to the last. A new folder or model file takes its name just before the
// structure file lists it, and is on the disk before that structure file takes the older one's
// place; a folder or model file goes just after the structure file stopped listing it, once it
// was found removable. So a reader never finds a listed model without its file, not after a
// power cut either, an interrupted call leaves the database as it was or as the call leaves it,
// and a change that cannot be made leaves the structure file as it was. A change that a SIGKILL
// or a crash stops half way is finished or undone by the next writer, from the note it made
// before its first change to the tree (vornapi/changes/change_note.h); one whose note cannot be
// made fails with 17 before that change. Each change acts in the folder that holds its entry,
// reached from the root one folder at a time without following a link and held open meanwhile
// (vornapi/changes/entry_folder.h).
#include "vornapi/changes/db_manage.h"

#include "common/descriptor.h"
#include "common/file_path.h"
#include "common/temporary_files.h"
#include "common/write_all.h"
#include "vornapi/atomic_write.h"
#include "vornapi/changes/change_note.h"
#include "vornapi/changes/entry_folder.h"
#include "vornapi/changes/folder_sync.h"
#include "vornapi/changes/mount_boundary.h"
#include "vornapi/changes/tree_removal.h"
#include "vornapi/finfo_table.h"
#include "vornapi/guarded_call.h"
#include "vornapi/item_templates.h"
#include "vornapi/model_file.h"
#include "vornapi/structure_entries.h"
#include "vornapi/text_edit.h"
#include "vornapi/vornapi_maint.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vornapi {

namespace {

// The structure file opened for writing with its root element.
struct Structure {
    OpenFile file;
    Element root;

    int open() {
        if (const int rc = file.open(DbFile::Struct, VORN_MODE_WRITE))
            return rc;
        return findRoot(file.range(), tag::VornStructure, &root);
    }
    vorn_finfo &slot() { return file.slot(); }
};

// The text of a new model file, written in the class's folder (open as `folder`) under a
// temporary name (one of the database's) that goes away with this object and on SIGINT, SIGTERM
// or SIGHUP. It takes its final name `name` (as a second link, so that an existing file is never
// replaced) together with the structure file's rewrite: an interrupted entry leaves neither a
// model file nor a structure that lists it.
class ModelFileDraft {
public:
    ModelFileDraft(int folder, std::string name, std::string_view text)
        : folder_(folder), name_(std::move(name)), temp_(folder, kDatabaseTemporaryPrefix) {
        ok_ = temp_.ok() && orvane::writeAll(temp_.fd(), text) &&
              ::fchmod(temp_.fd(), orvane::creationMode(0644)) == 0 && ::fsync(temp_.fd()) == 0 &&
              temp_.close() == 0;
    }

    bool ok() const { return ok_; }
    // The model file's name on the disk (its folder synced) before the structure file lists it;
    // where it cannot be, the name goes again and the entry fails (17).
    RenameCompanion publication() const {
        return {[this](const std::string &) -> int {
                    if (::linkat(folder_, temp_.path().c_str(), folder_, name_.c_str(), 0) != 0)
                        return VORN_E_CANT_WRITE;
                    if (syncHeldFolder(folder_) == 0)
                        return VORN_OK;
                    ::unlinkat(folder_, name_.c_str(), 0);
                    return VORN_E_CANT_WRITE;
                },
                [this] { ::unlinkat(folder_, name_.c_str(), 0); },
                {}};
    }

private:
    int folder_;
    std::string name_;
    orvane::TemporaryFile temp_;
    bool ok_ = false;
};

// The structure file rewritten as `s` holds it together with the new model file `name` in the
// folder open as `folder`, of the text `text`, linked to its draft; the draft is gone by the time
// this returns, so that a note voided after it records nothing that stands.
int publishModelFile(Structure &s, int folder, const std::string &name, std::string_view text) {
    const ModelFileDraft draft(folder, name, text);
    if (!draft.ok())
        return VORN_E_CANT_WRITE;
    const RenameCompanion publication = draft.publication();
    return s.file.close(&publication);
}

// A new folder `name` in the folder open as `holder`, made just before the structure file lists
// it and on the disk by then (itself and its name in the folder that holds it synced); `failure`
// when it cannot be made or synced, with nothing of it left.
RenameCompanion newFolder(int holder, const std::string &name, int failure) {
    return {[holder, name, failure](const std::string &) -> int {
                if (::mkdirat(holder, name.c_str(), 0755) != 0)
                    return failure;
                const orvane::Descriptor made(::openat(holder, name.c_str(), kFolderOpenFlags));
                if (made && syncFolder(made.get()) == 0 && syncHeldFolder(holder) == 0)
                    return VORN_OK;
                ::unlinkat(holder, name.c_str(), AT_REMOVEDIR);
                return failure;
            },
            [holder, name] { ::unlinkat(holder, name.c_str(), AT_REMOVEDIR); },
            {}};
}

// Whether the entry `name` in the folder open as `holder` (a link not followed) lies in that
// folder's mount: no file system or bind mount is mounted on it, which would keep it from going.
bool noMountPoint(int holder, const std::string &name) {
    const std::optional<MountMark> mount = mountOfFolder(holder);
    return mount && inMount(holder, name.c_str(), *mount);
}

// Whether the process can remove `name` in the folder open as `holder`: a folder with everything
// in it (`tree`), or anything but a folder. A library or class that is a link or a file is not
// removable: the link's target is no part of the tree, and removing the link alone would leave
// the target where the library was. The tree is walked as its removal walks it, by descriptors,
// so that no depth and no limit on open files refuses what the removal would remove. A folder or
// model file that is itself a mount point, or a tree that holds one, is not removable either: its
// removal would stop at the mount, a tree's after changing what lies in it. Where the folders on
// the way lie does not matter: a library on a disk of its own is as removable as it is enterable.
bool removable(int holder, const std::string &name, bool tree) {
    // The folder that holds a tree is synced once the tree is gone: one the process may not
    // read keeps the removal from beginning.
    if (tree)
        return orvane::Descriptor(::openat(holder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) &&
               checkTreeRemoval(holder, name) == 0;
    struct stat entry {};
    if (::fstatat(holder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(entry.st_mode))
        return false;
    return ::faccessat(holder, ".", W_OK | X_OK, AT_EACCESS) == 0 && noMountPoint(holder, name);
}

// Removes the folder `name` in the folder open as `holder` with everything in it: 0, or the
// errno of what stopped it (ENOTDIR where a link or a file stands in the folder's place, which is
// kept, neither followed nor removed).
int removeFolderTree(int holder, const std::string &name) {
    // The first entry asked about is the tree's own, which must be a folder. Everything under it
    // goes.
    bool top = true;
    bool noFolder = false;
    const auto folderAtTop = [&](int, const struct stat &, const struct stat &entry) {
        noFolder = std::exchange(top, false) && !S_ISDIR(entry.st_mode);
        return !noFolder;
    };
    const int error = removeTree(holder, name, folderAtTop);
    return noFolder ? ENOTDIR : error;
}

// A folder tree (`tree`) or a model file, `name` in the folder open as `holder` and the entry
// `entry` under the root, that goes once the structure file no longer lists it; checked before,
// so that `failure` after the structure file changed takes a change made meanwhile by another
// hand. Once the check passed and before the new structure file takes its place, `note` records
// the removal, bound to that file; without it the removal does not begin (17). A removal that
// stops short leaves the database half changed: its note stays, so that a later writer with the
// rights finishes it.
RenameCompanion removal(int holder, const std::string &name, bool tree, int failure,
                        const std::string &entry, ChangeNote &note) {
    return {[holder, name, tree, failure, entry, &note](const std::string &written) -> int {
                if (!removable(holder, name, tree))
                    return failure;
                note = ChangeNote::forRemoval(entry, written, holder);
                return note.unwritten() ? VORN_E_CANT_WRITE : VORN_OK;
            },
            {},
            [holder, name, tree, failure, &note]() -> int {
                const bool removed = tree ? removeFolderTree(holder, name) == 0
                                          : ::unlinkat(holder, name.c_str(), 0) == 0;
                if (removed)
                    return VORN_OK;
                note.release();
                return failure;
            }};
}

} // namespace

} // namespace vornapi

using namespace vornapi;

int vorn_common_delete_dir(const char *path) {
    if (!path)
        return VORN_E_RMDIR;
    // "lib/" names the folder "lib", as the system reads it.
    std::string tree(path);
    while (tree.size() > 1 && tree.back() == '/')
        tree.pop_back();
    const auto [folder, name] = orvane::splitPath(tree);
    const orvane::Descriptor holder(
        ::open(orvane::openableFolder(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!holder)
        return VORN_E_RMDIR;
    if (const int error = removeFolderTree(holder.get(), name)) {
        errno = error;
        return VORN_E_RMDIR;
    }
    return VORN_OK;
}

extern "C" {

VORNAPI_EXPORT int vorn_basic_entry_library(const char *library) {
    return guardedCall([&]() -> int {
        if (!library || !isPathName(library))
            return VORN_E_LIBRARY_EXISTS;
        Structure s;
        if (const int rc = s.open())
            return rc;
        Element existing;
        if (const int rc = findLibrary(s.root, library, &existing); rc != VORN_E_NO_LIBRARY)
            return rc == VORN_OK ? VORN_E_LIBRARY_EXISTS : rc;
        if (const int rc = insertBeforeTag(s.slot(), s.root.finish,
                                           fillTemplate(templates::kNewLibrary, {library})))
            return rc;
        const orvane::Descriptor root = openEntryFolder({});
        struct stat existingDir {};
        if (!root || ::fstatat(root.get(), library, &existingDir, AT_SYMLINK_NOFOLLOW) == 0)
            return VORN_E_LIBRARY_EXISTS;
        ChangeNote note = ChangeNote::forNewEntry(library, root.get());
        if (note.unwritten())
            return VORN_E_CANT_WRITE;
        const RenameCompanion folder = newFolder(root.get(), library, VORN_E_LIBRARY_EXISTS);
        return note.ended(s.file.close(&folder));
    });
}

VORNAPI_EXPORT int vorn_basic_entry_class(const char *class_name, const char *library) {
    return guardedCall([&]() -> int {
        if (!library || !isPathName(library))
            return VORN_E_NO_LIBRARY;
        if (!class_name || !isPathName(class_name))
            return VORN_E_MKDIR_CLASS;
        Structure s;
        if (const int rc = s.open())
            return rc;
        Element lib, existing;
        if (const int rc = findLibrary(s.root, library, &lib))
            return rc;
        if (const int rc = findClass(lib, class_name, &existing); rc != VORN_E_NO_CLASS)
            return rc == VORN_OK ? VORN_E_CLASS_EXISTS : rc;
        if (const int rc = insertBeforeTag(s.slot(), lib.finish,
                                           fillTemplate(templates::kNewClass, {class_name})))
            return rc;
        const orvane::Descriptor libraryFolder = openEntryFolder({library});
        struct stat existingDir {};
        if (!libraryFolder ||
            ::fstatat(libraryFolder.get(), class_name, &existingDir, AT_SYMLINK_NOFOLLOW) == 0)
            return VORN_E_MKDIR_CLASS;
        ChangeNote note =
            ChangeNote::forNewEntry(std::string(library) + "/" + class_name, libraryFolder.get());
        if (note.unwritten())
            return VORN_E_CANT_WRITE;
        const RenameCompanion folder = newFolder(libraryFolder.get(), class_name, VORN_E_MKDIR_CLASS);
        return note.ended(s.file.close(&folder));
    });
}

VORNAPI_EXPORT int vorn_basic_entry_model(const char *model, const char *library,
                                          const char *class_name) {
    return guardedCall([&]() -> int {
        if (!library || !isPathName(library))
            return VORN_E_NO_LIBRARY;
        if (!class_name || !isPathName(class_name))
            return VORN_E_NO_CLASS;
        // ".vorn" is appended to the model name to make the file name.
        if (!model || !isPathName(model) || std::string_view(model).size() > 250)
            return VORN_E_CANT_WRITE;
        Structure s;
        if (const int rc = s.open())
            return rc;
        Element lib, cls, existing;
        if (const int rc = findLibrary(s.root, library, &lib))
            return rc;
        if (const int rc = findClass(lib, class_name, &cls))
            return rc;
        if (const int rc = findModelLine(cls, model, &existing); rc != VORN_E_NO_MODEL)
            return rc == VORN_OK ? VORN_E_MODEL_EXISTS : rc;
        if (const int rc =
                insertBeforeTag(s.slot(), cls.finish, fillTemplate(templates::kNewModel, {model})))
            return rc;
        const std::string file = std::string(model) + ".vorn";
        const std::string entry = std::string(library) + "/" + class_name + "/" + file;
        const orvane::Descriptor classFolder = openEntryFolder({library, class_name});
        if (!classFolder)
            return VORN_E_CANT_WRITE;
        if (::faccessat(classFolder.get(), file.c_str(), W_OK, 0) == 0)
            return VORN_E_MODEL_FILE_EXISTS;
        ChangeNote note = ChangeNote::forNewEntry(entry, classFolder.get());
        if (note.unwritten())
            return VORN_E_CANT_WRITE;
        return note.ended(publishModelFile(s, classFolder.get(), file,
                                           fillTemplate(templates::kNewModelFile, {model})));
    });
}

VORNAPI_EXPORT int vorn_basic_delete_library(const char *library) {
    return guardedCall([&]() -> int {
        if (!library || !isPathName(library))
            return VORN_E_NO_LIBRARY;
        Structure s;
        if (const int rc = s.open())
            return rc;
        Element lib;
        if (const int rc = findLibrary(s.root, library, &lib))
            return rc;
        if (const int rc = cutElementLines(s.slot(), lib))
            return rc;
        const orvane::Descriptor root = openEntryFolder({});
        if (!root)
            return VORN_E_RMDIR;
        ChangeNote note;
        const RenameCompanion tree = removal(root.get(), library, true, VORN_E_RMDIR, library, note);
        return note.ended(s.file.close(&tree));
    });
}

VORNAPI_EXPORT int vorn_basic_delete_class(const char *class_name, const char *library) {
    return guardedCall([&]() -> int {
        if (!library || !isPathName(library))
            return VORN_E_NO_LIBRARY;
        if (!class_name || !isPathName(class_name))
            return VORN_E_NO_CLASS;
        Structure s;
        if (const int rc = s.open())
            return rc;
        Element lib, cls;
        if (const int rc = findLibrary(s.root, library, &lib))
            return rc;
        if (const int rc = findClass(lib, class_name, &cls))
            return rc;
        if (const int rc = cutElementLines(s.slot(), cls))
            return rc;
        const orvane::Descriptor libraryFolder = openEntryFolder({library});
        if (!libraryFolder)
            return VORN_E_RMDIR;
        ChangeNote note;
        const RenameCompanion tree = removal(libraryFolder.get(), class_name, true, VORN_E_RMDIR,
                                             std::string(library) + "/" + class_name, note);
        return note.ended(s.file.close(&tree));
    });
}

VORNAPI_EXPORT int vorn_basic_delete_model(const char *model, const char *library,
                                           const char *class_name) {
    return guardedCall([&]() -> int {
        if (!library || !isPathName(library))
            return VORN_E_NO_LIBRARY;
        if (!class_name || !isPathName(class_name))
            return VORN_E_NO_CLASS;
        if (!model || !isPathName(model))
            return VORN_E_NO_MODEL;
        Structure s;
        if (const int rc = s.open())
            return rc;
        Element lib, cls, line;
        if (const int rc = findLibrary(s.root, library, &lib))
            return rc;
        if (const int rc = findClass(lib, class_name, &cls))
            return rc;
        if (const int rc = findModelLine(cls, model, &line))
            return rc;
        if (const int rc = cutElementLines(s.slot(), line))
            return rc;
        const std::string file = std::string(model) + ".vorn";
        const orvane::Descriptor classFolder = openEntryFolder({library, class_name});
        if (!classFolder)
            return VORN_E_UNLINK_MODEL;
        ChangeNote note;
        const RenameCompanion modelFile =
            removal(classFolder.get(), file, false, VORN_E_UNLINK_MODEL,
                    std::string(library) + "/" + class_name + "/" + file, note);
        return note.ended(s.file.close(&modelFile));
    });
}

} // extern "C"
