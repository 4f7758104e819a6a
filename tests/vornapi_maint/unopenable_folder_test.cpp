// A folder on the way to a killed change's entry that the next change cannot open or search (a
// file system mounted there with mode 000, or the folder's rights taken by its owner) is no
// missing folder: the entry may stand behind it, half changed. The note stays then, and once the
// folder opens again the next change finishes or undoes its change; so does the note of a rewrite
// whose folder cannot be opened or searched. Acts as members of a shared database and mounts:
// needs root; skipped otherwise.
#include "disk_database.h"
#include "mounted_image.h"
#include "shared_database.h"

#include "vornapi/vornapi.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

// A change that fails after the recovery, so that it changes nothing itself.
int languageEntry() { return vorn_basic_entry_design_lang("vhdl"); }

// How a folder is kept from the member until the object goes: a file system mounted on it with
// mode 000, its owner's mode 000, or its owner's mode r--r--r--, which lets the folder be opened
// and read but not searched.
enum class Closure { MountedWithoutRights, ModeTakenAway, SearchTakenAway };

class ClosedFolder {
public:
    ClosedFolder(Closure closure, fs::path folder) : folder_(std::move(folder)) {
        if (closure == Closure::MountedWithoutRights) {
            mount_ = std::make_unique<MountedFileSystem>("tmpfs", folder_, "mode=000");
            problem_ = mount_->problem();
            return;
        }
        struct stat status {};
        const mode_t closed = closure == Closure::ModeTakenAway ? 0 : 0444;
        if (::stat(folder_.c_str(), &status) != 0 || ::chmod(folder_.c_str(), closed) != 0)
            problem_ = "cannot take the rights of " + folder_.string();
        mode_ = status.st_mode & 07777;
    }
    ClosedFolder(const ClosedFolder &) = delete;
    ClosedFolder &operator=(const ClosedFolder &) = delete;
    ~ClosedFolder() {
        if (!mount_)
            ::chmod(folder_.c_str(), mode_);
    }
    const std::string &problem() const { return problem_; }

private:
    fs::path folder_;
    std::unique_ptr<MountedFileSystem> mount_;
    mode_t mode_ = 0;
    std::string problem_;
};

const char *closureName(Closure closure) {
    switch (closure) {
    case Closure::MountedWithoutRights:
        return "a file system of mode 000 mounted on ";
    case Closure::ModeTakenAway:
        return "its owner's mode 000 on ";
    case Closure::SearchTakenAway:
        return "its owner's mode 0444 on ";
    }
    return "";
}

TEST_F(SharedDatabaseTest, NoteStaysWhileAFolderOnItsWayCannotBeOpened) {
    const struct {
        const char *name;
        std::function<int()> call;
        const char *killedAfter;
        Closure closure;
        // The folder on the entry's way that the member cannot open.
        const char *closed;
    } changes[] = {
        {"a class entry", [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir",
         Closure::MountedWithoutRights, "lib"},
        {"a class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "rename",
         Closure::MountedWithoutRights, "lib"},
        {"a model entry", [] { return vorn_basic_entry_model("new", "lib", "cls"); }, "link",
         Closure::MountedWithoutRights, "lib/cls"},
        {"a model removal", [] { return vorn_basic_delete_model("m", "lib", "cls"); }, "rename",
         Closure::MountedWithoutRights, "lib/cls"},
        {"a class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "rename",
         Closure::ModeTakenAway, "lib"},
        {"a class entry", [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir",
         Closure::SearchTakenAway, "lib"},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(std::string(c.name) + " killed after its " + c.killedAfter + ", " +
                     closureName(c.closure) + c.closed);
        restore(false);
        ASSERT_EQ(runAs(kMember, c.call), 0);
        const auto after = databaseState(root());
        restore(false);
        const auto before = databaseState(root());
        const std::optional<bool> killed = killedAfterCall(
            [&c] {
                becomeUser(kMember);
                return c.call();
            },
            c.killedAfter);
        if (!killed)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(*killed);
        const std::string notes = notesIn(root());
        ASSERT_NE(notes, "");
        {
            const ClosedFolder closed(c.closure, root() / c.closed);
            ASSERT_EQ(closed.problem(), "");
            EXPECT_EQ(runAs(kMember, languageEntry), VORN_E_LANG_EXISTS);
            EXPECT_EQ(notesIn(root()), notes);
        }
        EXPECT_EQ(runAs(kMember, languageEntry), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseState(root()),
                  std::string(c.killedAfter) == "rename" ? after : before);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

// The owner's rewrite of a file outside the root, in a folder the group may write, killed with its
// temporary there: while the folder cannot be opened, the note stays for the temporary it stands
// for.
TEST_F(SharedDatabaseTest, RewriteNoteStaysWhileItsFolderCannotBeOpened) {
    const std::string letters = "k3y9x0qa";
    const fs::path folder = outside();
    makeTree(folder, kOwner, 02775, {".orvane-db-" + letters});
    const fs::path note = root() / (".orvane-db-note-" + letters);
    vornapi_test::writeFile(note, "rewrites " + folder.string() + "\n");
    own(note, kOwner, kGroup, 0640);
    for (const Closure closure :
         {Closure::MountedWithoutRights, Closure::ModeTakenAway, Closure::SearchTakenAway}) {
        SCOPED_TRACE(std::string(closureName(closure)) + folder.string());
        const ClosedFolder closed(closure, folder);
        ASSERT_EQ(closed.problem(), "");
        EXPECT_EQ(runAs(kMember, languageEntry), VORN_E_LANG_EXISTS);
        EXPECT_TRUE(fs::exists(note));
    }
    EXPECT_EQ(runAs(kMember, languageEntry), VORN_E_LANG_EXISTS);
    EXPECT_FALSE(fs::exists(note));
    EXPECT_EQ(databaseLeftovers(folder), "");
}

} // namespace
