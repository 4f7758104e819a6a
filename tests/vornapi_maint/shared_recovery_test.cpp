// A database shared by a group, as its guide sets it up (the root and everything under it the
// group's and group-writable, folders set-group-ID), changed by several users: the owner of the
// root and two members. A note in the root acts with no more power than the user who wrote it:
// notes a member plants make the owner's next change remove nothing the member could not remove
// itself, while one member's change killed half way is still finished or undone by another's.
// The users are other user ids, which only root can take on; skipped otherwise.
#include "maint_helpers.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = 4300;
constexpr uid_t kMember = 4301;
constexpr uid_t kOtherMember = 4302;
constexpr gid_t kGroup = 4242;

// Takes on the user (whose own group has its number) with the shared group as its one other
// group, in a child about to run a call; ends the child when that fails.
void becomeUser(uid_t user) {
    if (::setgroups(1, &kGroup) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
        ::_exit(126);
    ::umask(022);
}

// Runs call as the user in a child; its exit status, or -1 when it did not exit.
int runAs(uid_t user, const std::function<int()> &call) {
    const pid_t child = ::fork();
    if (child == 0) {
        becomeUser(user);
        ::_exit(call());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void own(const fs::path &path, uid_t user, gid_t group, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A folder with the mode given and files in it, made for the user in the group.
void makeTree(const fs::path &folder, uid_t user, mode_t folderMode,
              const std::vector<std::string> &files) {
    fs::create_directories(folder);
    own(folder, user, kGroup, folderMode);
    for (const std::string &name : files) {
        vornapi_test::writeFile(folder / name, user == kOwner ? "the owner's\n" : "a member's\n");
        own(folder / name, user, kGroup, 0664);
    }
}

int noteEachModel(const char *, void *) { return 1; }

class SharedDatabaseTest : public EmptyDbTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as other users";
        EmptyDbTest::SetUp();
        ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
        ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
        for (const char *model : {"m", "n"})
            ASSERT_EQ(vorn_basic_entry_model(model, "lib", "cls"), 0);
        ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
        scratch_ = root().parent_path() / (root().filename().string() + "_scratch");
        fs::create_directory(scratch_);
        ASSERT_EQ(::chmod(scratch_.c_str(), 0755), 0);
        fs::copy(root(), scratch_ / "pristine", fs::copy_options::recursive);
        share(false);
        if (runAs(kMember, [this] { return ::access(root().c_str(), W_OK | X_OK); }) != 0)
            GTEST_SKIP() << "other users cannot reach " << root();
    }
    void TearDown() override {
        if (!scratch_.empty())
            fs::remove_all(scratch_);
        if (!root().empty())
            EmptyDbTest::TearDown();
    }
    // The pristine database back in place, shared; `sticky` makes the root sticky, so that a
    // member may remove no one else's entries in it.
    void restore(bool sticky) const {
        for (const auto &entry : fs::directory_iterator(root()))
            fs::remove_all(entry.path());
        fs::copy(scratch_ / "pristine", root(), fs::copy_options::recursive);
        share(sticky);
    }
    // The owner's folder outside the database, empty.
    fs::path outside() const {
        const fs::path folder = scratch_ / "outside";
        fs::remove_all(folder);
        fs::create_directory(folder);
        own(folder, kOwner, kOwner, 0755);
        return folder;
    }

private:
    // As the guide shares a database: the owner's, in the group, group-writable, folders
    // set-group-ID; with the lock file the first change makes.
    void share(bool sticky) const {
        vornapi_test::writeFile(root() / "vorndb.lock", "");
        for (const auto &entry : fs::recursive_directory_iterator(root()))
            own(entry.path(), kOwner, kGroup, entry.is_directory() ? 02775 : 0664);
        own(root() / "vorndb.lock", kOwner, kGroup, 0660);
        own(root(), kOwner, kGroup, sticky ? 03775 : 02775);
    }

    fs::path scratch_;
};

// The file a member plants its note in: one of its own, or one of the owner's group-writable
// files that it wrote and then moved or linked into the root under a note's name.
enum class NoteFile { MembersOwn, OwnersMoved, OwnersLinked };

// A note a member plants: what it makes in and beside the database first (as the test, for the
// users named), and the note's line.
struct PlantedNote {
    const char *name;
    bool stickyRoot;
    NoteFile file;
    std::function<std::string(const fs::path &root, const fs::path &outside)> plant;
    // None, or a folder of the member's that the note may remove as its writer could, and a
    // link to the owner's folder outside, which the test swaps at the recovery's first removal;
    // everything else under the root stays.
    std::vector<std::string> swapped;
};

// The entries of the state that lie under none of `skipped`, notes left out.
std::map<std::string, std::string> keptEntries(const std::map<std::string, std::string> &state,
                                               const std::vector<std::string> &skipped) {
    std::map<std::string, std::string> kept;
    for (const auto &[name, text] : state) {
        bool skip = name.rfind(".orvane-db-note-", 0) == 0;
        for (const std::string &entry : skipped)
            skip = skip || name == entry || name.rfind(entry + "/", 0) == 0;
        if (!skip)
            kept.emplace(name, text);
    }
    return kept;
}

TEST_F(SharedDatabaseTest, PlantedNotesActNoFurtherThanTheirWriter) {
    const std::string letters = "planted1";
    const std::vector<PlantedNote> notes = {
        {"another's folder the member may not empty",
         false, NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0755, {"secret"});
             makeTree(root / "private/cls", kOwner, 0755, {"own.vorn"});
             return "removes private";
         },
         {}},
        {"another's folder writable by a group the member is not in",
         false, NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0775, {"secret"});
             own(root / "private", kOwner, kOwner, 0775);
             return "removes private";
         },
         {}},
        {"another's model file the structure file does not list",
         false, NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private/cls", kOwner, 0755, {"own.vorn"});
             own(root / "private", kOwner, kGroup, 0755);
             return "removes private/cls/own.vorn";
         },
         {}},
        {"the owner's empty folder, which the member's note says its change made",
         false, NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "spare", kOwner, 02775, {});
             return "makes spare";
         },
         {}},
        {"the structure file in a sticky root",
         true, NoteFile::MembersOwn,
         [](const fs::path &, const fs::path &) { return "removes vorndbstruct"; },
         {}},
        {"the lock file in a sticky root",
         true, NoteFile::MembersOwn,
         [](const fs::path &, const fs::path &) { return "removes vorndb.lock"; },
         {}},
        {"another's group-writable folder in a sticky root",
         true, NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "shared", kOwner, 02775, {"kept"});
             return "removes shared";
         },
         {}},
        {"a root file in a sticky root",
         true, NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             vornapi_test::writeFile(root / "README.md", "read me\n");
             own(root / "README.md", kOwner, kGroup, 0664);
             return "removes README.md";
         },
         {}},
        {"a rewrite's temporary in the owner's folder outside",
         false, NoteFile::MembersOwn,
         [&letters](const fs::path &, const fs::path &outside) {
             makeTree(outside, kOwner, 0755, {".orvane-db-" + letters});
             return "rewrites " + outside.string();
         },
         {}},
        {"the owner's group-writable file moved into the root as a note",
         false, NoteFile::OwnersMoved,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0755, {"secret"});
             return "removes private";
         },
         {}},
        {"another name of the owner's file, linked into the root as a note",
         false, NoteFile::OwnersLinked,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0755, {"secret"});
             return "removes private";
         },
         {}},
        {"the member's folder swapped for a link to the owner's during recovery",
         false, NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &outside) {
             makeTree(root / "gone", kMember, 02775, {});
             makeTree(root / "gone/cls", kMember, 02775, {"a", "b"});
             makeTree(outside / "cls", kOwner, 0755, {"a", "b"});
             fs::create_directory_symlink(outside, root / "decoy");
             return "removes gone/cls";
         },
         {"gone", "decoy"}},
    };
    for (const PlantedNote &note : notes) {
        SCOPED_TRACE(note.name);
        restore(note.stickyRoot);
        const fs::path away = outside();
        const fs::path noteFile = root() / (".orvane-db-note-" + letters);
        const std::string line = note.plant(root(), away) + "\n";
        if (note.file == NoteFile::OwnersLinked) {
            const fs::path model = root() / "lib/cls/m.vorn";
            vornapi_test::writeFile(model, line);
            fs::create_hard_link(model, noteFile);
            own(model, kOwner, kGroup, 0644);
        } else {
            vornapi_test::writeFile(noteFile, line);
            own(noteFile, note.file == NoteFile::MembersOwn ? kMember : kOwner, kGroup,
                note.file == NoteFile::MembersOwn ? 0644 : 0664);
        }
        const auto before = databaseState(root());
        const auto outsideBefore = databaseState(away);
        struct stat lock {};
        ASSERT_EQ(::lstat((root() / "vorndb.lock").c_str(), &lock), 0);

        // The owner's next change, and then a query: neither fails because of the note.
        const auto change = [] { return vorn_basic_entry_design_lang("Verilog"); };
        bool swapped = false;
        const auto swap = [&](pid_t, int, const char *call) {
            if (swapped || std::string(call) != "unlink")
                return;
            swapped = true;
            ASSERT_EQ(::renameat2(AT_FDCWD, (root() / note.swapped[0]).c_str(), AT_FDCWD,
                                  (root() / note.swapped[1]).c_str(), RENAME_EXCHANGE),
                      0);
        };
        if (!note.swapped.empty()) {
            const int status = testing_support::traceChanges(
                [&] {
                    becomeUser(kOwner);
                    return change();
                },
                swap);
            if (status == testing_support::kTracingForbidden)
                GTEST_SKIP() << "this system lets no process trace its child";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            // The member's folder, under the link's name now, lost what the note removes.
            EXPECT_TRUE(swapped && fs::is_empty(root() / note.swapped[1]));
        } else {
            EXPECT_EQ(runAs(kOwner, change), 0);
        }
        EXPECT_EQ(runAs(kOwner, [] { return vorn_basic_list_models(noteEachModel, nullptr); }), 0);

        EXPECT_EQ(databaseState(away), outsideBefore);
        // The owner's change entered a language.
        std::vector<std::string> changed = note.swapped;
        changed.push_back("vornlang");
        EXPECT_EQ(keptEntries(databaseState(root()), changed), keptEntries(before, changed));
        struct stat lockAfter {};
        EXPECT_EQ(::lstat((root() / "vorndb.lock").c_str(), &lockAfter), 0);
        EXPECT_EQ(lockAfter.st_ino, lock.st_ino);
    }
}

// A change killed at one of its steps as one member, and the change of the other member that
// finishes or undoes it.
struct KilledChange {
    const char *name;
    std::function<int()> call;
    // The kind of change after which the call is killed.
    const char *killedAfter;
    // Whether the next change finishes it (or undoes it).
    bool finished;
};

TEST_F(SharedDatabaseTest, MembersFinishEachOthersKilledChanges) {
    const std::vector<KilledChange> changes = {
        {"a class removal killed once the structure file no longer lists it",
         [] { return vorn_basic_delete_class("cls", "lib"); }, "rename", true},
        {"a model entry killed once its model file stands",
         [] { return vorn_basic_entry_model("new", "lib", "cls"); }, "link", false},
    };
    // A change of the other member's that fails after the recovery, so that it changes nothing
    // itself.
    const auto next = [] { return vorn_basic_entry_design_lang("vhdl"); };
    for (const KilledChange &c : changes) {
        SCOPED_TRACE(c.name);
        restore(false);
        const auto before = databaseState(root());
        ASSERT_EQ(runAs(kMember, c.call), 0);
        const auto after = databaseState(root());

        restore(false);
        bool killed = false;
        const int status = testing_support::traceChanges(
            [&] {
                becomeUser(kMember);
                return c.call();
            },
            [&](pid_t child, int, const char *call) {
                if (!killed && std::string(call) == c.killedAfter)
                    killed = ::kill(child, SIGKILL) == 0;
            });
        if (status == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_NE(databaseState(root()), c.finished ? after : before);

        EXPECT_EQ(runAs(kOtherMember, next), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseState(root()), c.finished ? after : before);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

} // namespace
