// Tree changes and rewrites whose syncs fail, each made to fail by a rule the test sets on the
// program's fsync (tests/support/FailingSyncs.h): a folder whose file system gives folders no sync
// is no failure; a note that cannot reach the disk keeps its change from beginning; a new entry
// that cannot reach the disk is taken back before the structure file lists it; and a note stays,
// for the next change to judge, until what its change and the recovery did is on the disk.
#include "maint_helpers.h"

#include "tests/support/FailingSyncs.h"
#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornapi_maint_test;
using testing_support::SyncRule;
using testing_support::SyncsFailingBy;

namespace {

namespace fs = std::filesystem;

bool isFolder(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// The path the descriptor was opened by, as the system tells it.
fs::path pathOf(int fd) {
    char path[PATH_MAX];
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return length > 0 ? fs::path(std::string(path, static_cast<std::size_t>(length))) : fs::path();
}

ino_t inodeOf(const fs::path &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Every folder's sync fails with `error`.
SyncRule foldersFail(int error) {
    return [error](int fd) { return isFolder(fd) ? error : 0; };
}

// The sync of the folder `folder` fails with EIO, once `condition` holds.
SyncRule folderFails(const fs::path &folder, const std::function<bool()> &condition) {
    return [folder, condition](int fd) {
        return isFolder(fd) && pathOf(fd) == folder && condition() ? EIO : 0;
    };
}

// The database lib with the class cls, which holds the model m; the pristine copy beside it.
class FailedSyncTest : public EmptyDbTest {
protected:
    void SetUp() override {
        EmptyDbTest::SetUp();
        // The paths the system gives descriptors are the real ones.
        root_ = fs::canonical(root());
        vornapi_test::setEnv("VORNROOT", root_.string());
        ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
        ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
        ASSERT_EQ(vorn_basic_entry_model("m", "lib", "cls"), 0);
        ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
        pristine_ = root_.parent_path() / (root_.filename().string() + "_pristine");
        fs::copy(root_, pristine_, fs::copy_options::recursive);
    }
    void TearDown() override {
        fs::remove_all(pristine_);
        EmptyDbTest::TearDown();
    }
    void restore() const {
        for (const auto &entry : fs::directory_iterator(root_))
            fs::remove_all(entry.path());
        fs::copy(pristine_, root_, fs::copy_options::recursive);
    }
    const fs::path &db() const { return root_; }
    // The folder `name` under the root; the root itself for "".
    fs::path folder(const char *name) const { return *name ? root_ / name : root_; }

private:
    fs::path root_;
    fs::path pristine_;
};

// A tree change and the entry it makes or removes.
struct TreeChange {
    const char *name;
    std::function<int()> call;
    const char *entry;
    bool makes;
};

const TreeChange kTreeChanges[] = {
    {"entry library", [] { return vorn_basic_entry_library("newlib"); }, "newlib", true},
    {"entry class", [] { return vorn_basic_entry_class("newcls", "lib"); }, "lib/newcls", true},
    {"entry model", [] { return vorn_basic_entry_model("new", "lib", "cls"); }, "lib/cls/new.vorn",
     true},
    {"delete library", [] { return vorn_basic_delete_library("lib"); }, "lib", false},
    {"delete class", [] { return vorn_basic_delete_class("cls", "lib"); }, "lib/cls", false},
    {"delete model", [] { return vorn_basic_delete_model("m", "lib", "cls"); }, "lib/cls/m.vorn",
     false},
};

// A change that changes nothing itself (the language is there), after the recovery.
int nextChange() { return vorn_basic_entry_design_lang("vhdl"); }

// Where the file system gives folders no sync, every tree change goes on as without syncs.
TEST_F(FailedSyncTest, FolderSyncTheFileSystemCannotDoIsNoFailure) {
    for (const TreeChange &c : kTreeChanges) {
        SCOPED_TRACE(c.name);
        restore();
        const SyncsFailingBy einval(foldersFail(EINVAL));
        EXPECT_EQ(c.call(), VORN_OK);
        EXPECT_EQ(fs::exists(fs::symlink_status(db() / c.entry)), c.makes);
        EXPECT_EQ(databaseLeftovers(db()), "");
    }
}

// A note that cannot be synced is no note: the change fails with 17 before it begins.
TEST_F(FailedSyncTest, ChangeWhoseNoteCannotBeSyncedDoesNotBegin) {
    const SyncRule notesFail = [](int fd) {
        return pathOf(fd).filename().string().rfind(".orvane-db-note-", 0) == 0 ? EIO : 0;
    };
    for (const TreeChange &c : kTreeChanges) {
        SCOPED_TRACE(c.name);
        restore();
        const auto before = databaseState(db());
        const SyncsFailingBy failing(notesFail);
        EXPECT_EQ(c.call(), VORN_E_CANT_WRITE);
        EXPECT_EQ(databaseState(db()), before);
        EXPECT_EQ(databaseLeftovers(db()), "");
    }
}

// A change that landed keeps its note, whole, where the folders it changed cannot be synced: a
// power cut could still take back what the note covers. The next change finds the change done
// and removes the note.
TEST_F(FailedSyncTest, NoteStaysWhereTheChangedFoldersCannotBeSynced) {
    for (const TreeChange &c : kTreeChanges) {
        SCOPED_TRACE(c.name);
        restore();
        const ino_t structure = inodeOf(db() / "vorndbstruct");
        {
            const SyncsFailingBy failing([this, structure](int fd) {
                return isFolder(fd) && inodeOf(db() / "vorndbstruct") != structure ? EIO : 0;
            });
            EXPECT_EQ(c.call(), VORN_OK);
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(db() / c.entry)), c.makes);
        const std::string notes = notesIn(db());
        ASSERT_NE(notes, "");
        const std::string text = vornapi_test::readFile(db() / notes.substr(0, notes.find('\n')));
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  std::string(c.makes ? "makes " : "removes ") + c.entry);

        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseLeftovers(db()), "");
        EXPECT_EQ(fs::exists(fs::symlink_status(db() / c.entry)), c.makes);
    }
}

// A new folder or model file that cannot be synced, or whose name cannot be synced in the folder
// that holds it, is taken back before the structure file lists it: the entry fails with the code
// of one that cannot be made, and nothing of it stays.
TEST_F(FailedSyncTest, EntryThatCannotReachTheDiskIsTakenBack) {
    const struct {
        const char *name;
        std::function<int()> call;
        // The folder whose sync fails once the entry stands ("" for the root), and the entry.
        const char *folder;
        const char *entry;
        int result;
    } entries[] = {
        {"a library whose folder cannot be synced",
         [] { return vorn_basic_entry_library("newlib"); }, "newlib", "newlib",
         VORN_E_LIBRARY_EXISTS},
        {"a class whose folder cannot be synced",
         [] { return vorn_basic_entry_class("newcls", "lib"); }, "lib/newcls", "lib/newcls",
         VORN_E_MKDIR_CLASS},
        {"a library whose name in the root cannot be synced",
         [] { return vorn_basic_entry_library("newlib"); }, "", "newlib", VORN_E_LIBRARY_EXISTS},
        {"a class whose name in the library folder cannot be synced",
         [] { return vorn_basic_entry_class("newcls", "lib"); }, "lib", "lib/newcls",
         VORN_E_MKDIR_CLASS},
        {"a model whose class folder cannot be synced",
         [] { return vorn_basic_entry_model("new", "lib", "cls"); }, "lib/cls", "lib/cls/new.vorn",
         VORN_E_CANT_WRITE},
    };
    const auto before = databaseState(db());
    for (const auto &e : entries) {
        SCOPED_TRACE(e.name);
        restore();
        const fs::path entry = db() / e.entry;
        {
            const SyncsFailingBy failing(
                folderFails(folder(e.folder), [entry] { return fs::exists(entry); }));
            EXPECT_EQ(e.call(), e.result);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
        EXPECT_EQ(notesIn(db()), "");
        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseState(db()), before);
        EXPECT_EQ(databaseLeftovers(db()), "");
    }
}

// A rewrite of a database file that lies outside the root (its name in the database a link to it)
// lands, and keeps its note, whole, where the folder that holds the file cannot be synced once the
// new file took its name: a power cut could still leave the rewrite's temporary there. The next
// change removes the note.
TEST_F(FailedSyncTest, RewriteOutsideTheRootKeepsItsNoteUntilItsFolderIsOnTheDisk) {
    const struct {
        const char *name;
        std::function<int()> call;
        // The database file, made a link to a file of its name outside the root.
        const char *file;
        // A line the rewrite puts in it.
        const char *written;
    } rewrites[] = {
        {"the language file", [] { return vorn_basic_entry_design_lang("verilog"); }, "vornlang",
         "<design_lang> verilog </design_lang>"},
        {"a model file", [] { return vorn_basic_entry_design_level(2, "$VORNROOT/lib/cls/m"); },
         "lib/cls/m.vorn", "<design_level> rt </design_level>"},
    };
    const testing_support::TempDir away;
    const fs::path outside = fs::canonical(away.path());
    for (const auto &r : rewrites) {
        SCOPED_TRACE(r.name);
        restore();
        const fs::path link = db() / r.file;
        const fs::path file = outside / link.filename();
        fs::copy_file(link, file, fs::copy_options::overwrite_existing);
        fs::remove(link);
        fs::create_symlink(file, link);
        const ino_t before = inodeOf(file);
        {
            const SyncsFailingBy failing(
                folderFails(outside, [file, before] { return inodeOf(file) != before; }));
            EXPECT_EQ(r.call(), VORN_OK);
        }
        EXPECT_NE(vornapi_test::readFile(file).find(r.written), std::string::npos);
        const std::string notes = notesIn(db());
        ASSERT_NE(notes, "");
        ASSERT_EQ(notes.find('\n'), notes.size() - 1) << notes;
        // One line that names the folder by its absolute path.
        const std::string text = vornapi_test::readFile(db() / notes.substr(0, notes.size() - 1));
        ASSERT_EQ(text.rfind("rewrites /", 0), 0u) << text;
        ASSERT_EQ(text.find('\n'), text.size() - 1) << text;
        const fs::path named = text.substr(9, text.size() - 10);
        EXPECT_TRUE(fs::exists(named) && fs::equivalent(named, outside)) << text;

        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseLeftovers(db()), "");
    }
}

// The next change finishes or undoes a killed change and keeps its note until what it removed is
// on the disk: where the root or the folder that held the entry cannot be synced, the note stays,
// and the change after finds the work done and removes it.
TEST_F(FailedSyncTest, RecoveryKeepsTheNoteUntilItsWorkIsOnTheDisk) {
    const struct {
        const char *name;
        std::function<int()> call;
        // The change of the call after which it is killed.
        const char *killedAfter;
        const char *entry;
        // The folder whose sync fails in the recovery ("" for the root).
        const char *folder;
    } killed[] = {
        {"a class removal killed after its rename",
         [] { return vorn_basic_delete_class("cls", "lib"); }, "rename", "lib/cls", "lib"},
        {"a class removal killed after its rename, the root unsynced",
         [] { return vorn_basic_delete_class("cls", "lib"); }, "rename", "lib/cls", ""},
        {"a class entry killed after its folder was made",
         [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir", "lib/newcls", "lib"},
        {"a class entry killed after its folder was made, the root unsynced",
         [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir", "lib/newcls", ""},
        {"a library entry killed after its folder was made",
         [] { return vorn_basic_entry_library("newlib"); }, "mkdir", "newlib", ""},
        {"a library removal killed after its rename",
         [] { return vorn_basic_delete_library("lib"); }, "rename", "lib", ""},
    };
    for (const auto &k : killed) {
        SCOPED_TRACE(k.name);
        restore();
        const int status =
            testing_support::traceChanges(k.call, [&k](pid_t child, int, const char *change) {
                if (std::string(change) == k.killedAfter)
                    ::kill(child, SIGKILL);
            });
        if (status == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_TRUE(fs::exists(db() / k.entry));
        const std::string notes = notesIn(db());
        ASSERT_NE(notes, "");
        {
            const SyncsFailingBy failing(folderFails(folder(k.folder), [] { return true; }));
            EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        }
        EXPECT_FALSE(fs::exists(db() / k.entry));
        EXPECT_EQ(notesIn(db()), notes);

        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseLeftovers(db()), "");
    }
}

} // namespace
