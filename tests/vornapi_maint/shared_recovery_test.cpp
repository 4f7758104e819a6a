// A database shared by a group, as its guide sets it up (the root and everything under it the
// group's and group-writable, folders set-group-ID), changed by several users: the owner of the
// root and two members. A note in the root acts with no more power than the user who wrote it,
// and only while the change it records stands: notes a member plants or brings back make the
// owner's next change remove nothing the member could not remove itself, while one user's change
// killed half way is still finished or undone by another's.
// The users are other user ids, which only root can take on; skipped otherwise.
#include "shared_database.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

// Writes a note's text as the user, with the mode, as a change writes its note: its change time
// its last write's.
void writeNote(const fs::path &path, const std::string &text, uid_t user, mode_t mode) {
    vornapi_test::writeFile(path, text);
    own(path, user, kGroup, mode);
    vornapi_test::writeFile(path, text);
}

// Whether the file's change time is no longer its last write's.
bool movedSinceWritten(const fs::path &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_ctim.tv_sec != status.st_mtim.tv_sec ||
                                                  status.st_ctim.tv_nsec != status.st_mtim.tv_nsec);
}

int noteEachModel(const char *, void *) { return 1; }

// The file a member plants its note in: one of its own; one of the owner's group-writable files
// that it wrote and then moved or linked into the root under a note's name; a note of the
// owner's, left in the root, or moved away and back by the member, or one outside that a link
// of the member's names.
enum class NoteFile {
    MembersOwn,
    OwnersMoved,
    OwnersLinked,
    OwnersLeft,
    OwnersMovedAwayAndBack,
    LinkToOwners
};

// A note a member plants: what it makes in and beside the database first (as the test, for the
// users named), and the note's text.
struct PlantedNote {
    const char *name;
    bool stickyRoot;
    NoteFile file;
    std::function<std::string(const fs::path &root, const fs::path &outside)> plant;
    // None, or a folder of the member's that the note may remove as its writer could, and a
    // link to the owner's folder outside, which the test swaps at the recovery's first removal;
    // everything else under the root stays.
    std::vector<std::string> swapped = {};
    // What the note removes, as its writer could itself.
    std::vector<std::string> removed = {};
    // The owner's change runs in the folder that holds the owner's folder outside.
    bool besideOutside = false;
    bool needsAccessLists = false;
};

// A folder of the owner's with a file in it, under a name the structure file does not list:
// one a killed class removal leaves.
void leftClass(const fs::path &folder, mode_t mode) { makeTree(folder, kOwner, mode, {"secret"}); }

// The owner's private folder, moved into the place of the entry `name` (which goes) once the
// note binds to that entry.
std::string boundThenReplaced(const fs::path &root, const std::string &name) {
    leftClass(root / name, 02775);
    const std::string text = noteText("removes " + name, root);
    fs::remove_all(root / name);
    leftClass(root / "lib/priv", 0700);
    fs::rename(root / "lib/priv", root / name);
    return text;
}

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

// Notes that must not be obeyed, beside the ones obeyed as far as their writer could act.
TEST_F(SharedDatabaseTest, PlantedNotesActNoFurtherThanTheirWriterAndTheirChange) {
    const std::string letters = "planted1";
    fs::create_directory(root() / "probe");
    const bool accessLists = grantUser(root() / "probe", kMember, 5);
    fs::remove(root() / "probe");
    const std::vector<PlantedNote> notes = {
        {"the owner's note of a removal killed half way, moved away and back: it finishes",
         false,
         NoteFile::OwnersMovedAwayAndBack,
         [](const fs::path &root, const fs::path &) {
             leftClass(root / "lib/gone", 02775);
             return noteText("removes lib/gone", root);
         },
         {},
         {"lib/gone"}},
        {"the owner's note moved away and back, the owner's private folder in its entry's place",
         false, NoteFile::OwnersMovedAwayAndBack,
         [](const fs::path &root, const fs::path &) {
             return boundThenReplaced(root, "lib/gone");
         }},
        {"the owner's note left from an earlier change, the owner's private folder in its place",
         false, NoteFile::OwnersLeft,
         [](const fs::path &root, const fs::path &) {
             return boundThenReplaced(root, "lib/gone");
         }},
        {"the owner's note of a new class left from an earlier change, the structure file another",
         false, NoteFile::OwnersLeft,
         [](const fs::path &root, const fs::path &) {
             const std::string text = noteText("makes lib/spare", root);
             fs::copy_file(root / "vorndbstruct", root / "vorndbstruct.new");
             own(root / "vorndbstruct.new", kOwner, kGroup, 0664);
             fs::rename(root / "vorndbstruct.new", root / "vorndbstruct");
             makeTree(root / "lib/spare", kOwner, 02775, {});
             return text;
         }},
        {"a link to a note of the owner's outside", false, NoteFile::LinkToOwners,
         [](const fs::path &root, const fs::path &) {
             leftClass(root / "lib/priv", 0700);
             return noteText("removes lib/priv", root);
         }},
        {"another's folder whose access list keeps the member out",
         false,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             leftClass(root / "lib/guarded", 02775);
             EXPECT_TRUE(grantUser(root / "lib/guarded", kMember, 5));
             return noteText("removes lib/guarded", root);
         },
         {},
         {},
         false,
         true},
        {"a rewrite's temporary named by a relative path",
         false,
         NoteFile::MembersOwn,
         [&letters](const fs::path &, const fs::path &outside) {
             makeTree(outside, kOwner, 02775, {});
             makeTree(outside, kMember, 02775, {".orvane-db-" + letters});
             own(outside, kOwner, kGroup, 02775);
             return noteText("rewrites " + outside.filename().string(), {});
         },
         {},
         {},
         true},
        {"the member's own class folder the structure file does not list",
         false,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "lib/mine", kMember, 02775, {"a"});
             return noteText("removes lib/mine", root);
         },
         {},
         {"lib/mine"}},
        {"another's folder the member may not empty",
         false,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0755, {"secret"});
             makeTree(root / "private/cls", kOwner, 0755, {"own.vorn"});
             return noteText("removes private", root);
         },
         {}},
        {"another's folder writable by a group the member is not in",
         false,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0775, {"secret"});
             own(root / "private", kOwner, kOwner, 0775);
             return noteText("removes private", root);
         },
         {}},
        {"another's model file the structure file does not list",
         false,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private/cls", kOwner, 0755, {"own.vorn"});
             own(root / "private", kOwner, kGroup, 0755);
             return noteText("removes private/cls/own.vorn", root);
         },
         {}},
        {"the owner's empty folder, which the member's note says its change made",
         false,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "spare", kOwner, 02775, {});
             return noteText("makes spare", root);
         },
         {}},
        {"the structure file in a sticky root",
         true,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             return noteText("removes vorndbstruct", root);
         },
         {}},
        {"the lock file in a sticky root",
         true,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             return noteText("removes vorndb.lock", root);
         },
         {}},
        {"another's group-writable folder in a sticky root",
         true,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "shared", kOwner, 02775, {"kept"});
             return noteText("removes shared", root);
         },
         {}},
        {"a root file in a sticky root",
         true,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &) {
             vornapi_test::writeFile(root / "README.md", "read me\n");
             own(root / "README.md", kOwner, kGroup, 0664);
             return noteText("removes README.md", root);
         },
         {}},
        {"the owner's rewrite temporary in a folder the member may write",
         false,
         NoteFile::MembersOwn,
         [&letters](const fs::path &, const fs::path &outside) {
             makeTree(outside, kOwner, 02775, {".orvane-db-" + letters});
             return noteText("rewrites " + outside.string(), {});
         },
         {}},
        {"the owner's group-writable file moved into the root as a note",
         false,
         NoteFile::OwnersMoved,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0755, {"secret"});
             return noteText("removes private", root);
         },
         {}},
        {"another name of the owner's file, linked into the root as a note",
         false,
         NoteFile::OwnersLinked,
         [](const fs::path &root, const fs::path &) {
             makeTree(root / "private", kOwner, 0755, {"secret"});
             return noteText("removes private", root);
         },
         {}},
        {"the member's folder swapped for a link to the owner's during recovery",
         false,
         NoteFile::MembersOwn,
         [](const fs::path &root, const fs::path &outside) {
             makeTree(root / "gone", kMember, 02775, {});
             makeTree(root / "gone/cls", kMember, 02775, {"a", "b"});
             makeTree(outside / "cls", kOwner, 0755, {"a", "b"});
             fs::create_directory_symlink(outside, root / "decoy");
             return noteText("removes gone/cls", root);
         },
         {"gone", "decoy"}},
    };
    for (const PlantedNote &note : notes) {
        SCOPED_TRACE(note.name);
        if (note.needsAccessLists && !accessLists)
            continue;
        restore(note.stickyRoot);
        const fs::path away = outside();
        const fs::path noteFile = root() / (".orvane-db-note-" + letters);
        const std::string text = note.plant(root(), away);
        switch (note.file) {
        case NoteFile::MembersOwn:
            writeNote(noteFile, text, kMember, 0644);
            break;
        case NoteFile::OwnersMoved:
            vornapi_test::writeFile(noteFile, text);
            own(noteFile, kOwner, kGroup, 0664);
            break;
        case NoteFile::OwnersLinked: {
            const fs::path model = root() / "lib/cls/m.vorn";
            vornapi_test::writeFile(model, text);
            fs::create_hard_link(model, noteFile);
            own(model, kOwner, kGroup, 0644);
            break;
        }
        case NoteFile::OwnersLeft:
            writeNote(noteFile, text, kOwner, 0644);
            break;
        case NoteFile::OwnersMovedAwayAndBack:
            writeNote(noteFile, text, kOwner, 0644);
            // Brought back later than it was written, as a note taken from a change is: within
            // the clock's one tick a move leaves the change time as it was.
            do {
                fs::rename(noteFile, away / "taken");
                fs::rename(away / "taken", noteFile);
            } while (!movedSinceWritten(noteFile));
            break;
        case NoteFile::LinkToOwners:
            writeNote(away.parent_path() / "owners-note", text, kOwner, 0644);
            fs::create_symlink(away.parent_path() / "owners-note", noteFile);
            break;
        }
        const auto before = databaseState(root());
        const auto outsideBefore = databaseState(away);
        struct stat lock {};
        ASSERT_EQ(::lstat((root() / "vorndb.lock").c_str(), &lock), 0);

        // The owner's next change, and then a query: neither fails because of the note.
        const fs::path workingFolder = note.besideOutside ? away.parent_path() : root();
        const auto change = [&workingFolder] {
            return ::chdir(workingFolder.c_str()) == 0 ? vorn_basic_entry_design_lang("Verilog")
                                                       : -1;
        };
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
        changed.insert(changed.end(), note.removed.begin(), note.removed.end());
        changed.push_back("vornlang");
        EXPECT_EQ(keptEntries(databaseState(root()), changed), keptEntries(before, changed));
        for (const std::string &entry : note.removed)
            EXPECT_FALSE(fs::exists(root() / entry)) << entry;
        struct stat lockAfter {};
        EXPECT_EQ(::lstat((root() / "vorndb.lock").c_str(), &lockAfter), 0);
        EXPECT_EQ(lockAfter.st_ino, lock.st_ino);
    }
}

// A change of one user's killed at each of its steps, and the change of another user that
// finishes or undoes it.
struct KilledChange {
    const char *name;
    uid_t killed;
    uid_t next;
    std::function<int()> call;
    // The class whose removal the change is, made the first member's first, group-writable as
    // the guide asks.
    bool membersClass = false;
    // A folder of the first member's in the class carries an access list.
    bool accessListInside = false;
};

TEST_F(SharedDatabaseTest, UsersFinishEachOthersKilledChanges) {
    const auto deleteClass = [] { return vorn_basic_delete_class("cls", "lib"); };
    const std::vector<KilledChange> changes = {
        {"a member's class removal", kMember, kOtherMember, deleteClass},
        {"a member's model entry", kMember, kOtherMember,
         [] { return vorn_basic_entry_model("new", "lib", "cls"); }},
        {"the owner's removal of a member's class", kOwner, kMember, deleteClass, true},
        {"a member's removal of the owner's class", kMember, kOwner, deleteClass},
        {"a member's removal of a class with an access list inside, finished by the member",
         kMember, kMember, deleteClass, false, true},
    };
    // A change that fails after the recovery, so that it changes nothing itself.
    const auto next = [] { return vorn_basic_entry_design_lang("vhdl"); };
    for (const KilledChange &c : changes) {
        SCOPED_TRACE(c.name);
        const auto prepare = [this, &c] {
            restore(false);
            if (c.membersClass)
                makeTree(root() / "lib/cls", kMember, 02775, {"m.vorn", "n.vorn"});
            if (c.accessListInside) {
                makeTree(root() / "lib/cls/guarded", kMember, 02775, {"a"});
                return grantUser(root() / "lib/cls/guarded", kOtherMember, 7);
            }
            return true;
        };
        if (!prepare())
            continue; // no access lists on this file system
        const bool traced = sweepKills(
            root(), c.killed, c.call, [&prepare] { prepare(); },
            [&](bool landed, const DatabaseState &before, const DatabaseState &after) {
                EXPECT_EQ(runAs(c.next, next), VORN_E_LANG_EXISTS);
                EXPECT_EQ(databaseState(root()), landed ? after : before);
                EXPECT_EQ(databaseLeftovers(root()), "");
            });
        if (!traced)
            GTEST_SKIP() << "this system lets no process trace its child";
    }
}

// A removal that stops short once the structure file no longer lists its class (here a folder in
// it made unwritable meanwhile) keeps its note, as does a later change's recovery that stops
// short in turn; the first change that can, finishes it.
TEST_F(SharedDatabaseTest, RemovalThatStopsShortIsFinishedByALaterChange) {
    const auto deleteClass = [] { return vorn_basic_delete_class("cls", "lib"); };
    const auto next = [] { return vorn_basic_entry_design_lang("vhdl"); };
    const fs::path inner = root() / "lib/cls/inner";
    makeTree(inner, kOwner, 02775, {"a", "b"});
    ASSERT_EQ(runAs(kMember, deleteClass), 0);
    const auto after = databaseState(root());

    restore(false);
    makeTree(inner, kOwner, 02775, {"a", "b"});
    // After the first removal, nothing more in the class may go.
    const auto blockAtFirstRemoval = [&inner](bool &blocked) {
        return [&inner, &blocked](pid_t, int, const char *call) {
            if (blocked || std::string(call) != "unlink")
                return;
            blocked = true;
            for (const fs::path &folder : {inner.parent_path(), inner})
                ASSERT_EQ(::chmod(folder.c_str(), 02555), 0);
        };
    };
    const auto unblock = [&inner] {
        for (const fs::path &folder : {inner.parent_path(), inner})
            ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    };
    bool blocked = false;
    const int status = testing_support::traceChanges(
        [&] {
            becomeUser(kMember);
            return deleteClass();
        },
        blockAtFirstRemoval(blocked));
    if (status == testing_support::kTracingForbidden)
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == VORN_E_RMDIR) << status;
    EXPECT_NE(databaseLeftovers(root()), "");
    unblock();

    blocked = false;
    const int recovery = testing_support::traceChanges(
        [&] {
            becomeUser(kOtherMember);
            return next();
        },
        blockAtFirstRemoval(blocked));
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(WIFEXITED(recovery) && WEXITSTATUS(recovery) == VORN_E_LANG_EXISTS) << recovery;
    EXPECT_NE(databaseLeftovers(root()), "");
    unblock();

    EXPECT_EQ(runAs(kOwner, next), VORN_E_LANG_EXISTS);
    EXPECT_EQ(databaseState(root()), after);
    EXPECT_EQ(databaseLeftovers(root()), "");
}

// What users of a shared database do between a change killed half way and the next change: the
// guide's own set-up run again, and a member's tidying. None of it disturbs the killed change's
// note: the next change finishes or undoes it, and then the same change, or the one that takes
// it back, succeeds.
TEST_F(SharedDatabaseTest, KilledChangeIsFinishedAfterOrdinaryAdministration) {
    struct Change {
        const char *name;
        std::function<int()> call;
        std::function<int()> takeBack;
    };
    const std::vector<Change> changes = {
        {"class removal", [] { return vorn_basic_delete_class("cls", "lib"); },
         [] { return vorn_basic_entry_class("cls", "lib"); }},
        {"class entry", [] { return vorn_basic_entry_class("newcls", "lib"); },
         [] { return vorn_basic_delete_class("newcls", "lib"); }},
        {"model removal", [] { return vorn_basic_delete_model("m", "lib", "cls"); },
         [] { return vorn_basic_entry_model("m", "lib", "cls"); }},
        {"model entry", [] { return vorn_basic_entry_model("new", "lib", "cls"); },
         [] { return vorn_basic_delete_model("new", "lib", "cls"); }},
    };
    const auto overTree = [](const fs::path &root, const std::function<void(const fs::path &)> &f) {
        f(root);
        for (const auto &entry : fs::recursive_directory_iterator(root))
            f(entry.path());
    };
    const fs::path away = root().parent_path() / (root().filename().string() + "_scratch/taken");
    fs::create_directory(away);
    own(away, kOtherMember, kGroup, 0755);
    struct Administration {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Administration> administrations = {
        {"chgrp -R",
         [&] {
             overTree(root(), [](const fs::path &p) {
                 ASSERT_EQ(::lchown(p.c_str(), static_cast<uid_t>(-1), kGroup), 0) << p;
             });
         }},
        {"chmod -R g+w",
         [&] {
             overTree(root(), [](const fs::path &p) {
                 struct stat status {};
                 ASSERT_EQ(::stat(p.c_str(), &status), 0) << p;
                 ASSERT_EQ(::chmod(p.c_str(), (status.st_mode & 07777) | S_IWGRP), 0) << p;
             });
         }},
        {"g+s on every folder",
         [&] {
             overTree(root(), [](const fs::path &p) {
                 struct stat status {};
                 ASSERT_EQ(::stat(p.c_str(), &status), 0) << p;
                 if (S_ISDIR(status.st_mode)) {
                     ASSERT_EQ(::chmod(p.c_str(), (status.st_mode & 07777) | S_ISGID), 0) << p;
                 }
             });
         }},
        {"a member's move of the notes away and back",
         [&] {
             EXPECT_EQ(runAs(kOtherMember,
                             [&] {
                                 bringNotesBack(takeNotes(root(), away), away, root());
                                 return 0;
                             }),
                       0);
         }},
        {"chmod g+w vorndbstruct",
         [&] { ASSERT_EQ(::chmod((root() / "vorndbstruct").c_str(), 0664), 0); }},
    };
    // A change that fails after the recovery, so that it changes nothing itself.
    const auto next = [] { return vorn_basic_entry_design_lang("vhdl"); };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        restore(false);
        const auto before = databaseState(root());
        int steps = 0;
        const int clean = killedAfter(kMember, c.call, 0, steps);
        if (clean == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
        const auto after = databaseState(root());
        for (const Administration &administration : administrations) {
            SCOPED_TRACE(administration.name);
            for (int stop = 1; stop <= steps; ++stop) {
                SCOPED_TRACE("SIGKILL after change " + std::to_string(stop));
                restore(false);
                int reached = 0;
                const int status = killedAfter(kMember, c.call, stop, reached);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                const bool landed =
                    vornapi_test::readFile(root() / "vorndbstruct") == after.at("vorndbstruct");
                administration.run();
                EXPECT_EQ(runAs(kOtherMember, next), VORN_E_LANG_EXISTS);
                EXPECT_EQ(databaseState(root()), landed ? after : before);
                EXPECT_EQ(databaseLeftovers(root()), "");
                EXPECT_EQ(runAs(kMember, landed ? c.takeBack : c.call), 0);
            }
        }
    }
}

// A change that ended leaves a note that never acts, wherever another hand took it meanwhile. A
// member takes every note the owner's change makes as soon as it is made, and acts on the
// database while the change goes on and once it ended, in the group-writable database; then it
// brings the notes back, and the owner's next change removes nothing. Failing changes: the
// owner's removal that fails (a folder in the class it may not empty, which it makes private
// afterwards), its removal whose new structure file cannot take its place (a folder there
// meanwhile), its class entry that fails (the library's folder it may not write) and its library
// entry that fails (the folder made meanwhile); each leaves the structure file as it was, which
// the member edits in place or makes the entry by hand. A removal that was made: the member
// swaps the class for an empty folder before it goes, and once the change ended puts it back with
// the owner's private folder inside; the same for a library removal made, and for a model removal
// made, whose model file the member puts back.
TEST_F(SharedDatabaseTest, NoteOfAChangeThatEndedNeverActs) {
    struct Ended {
        const char *name;
        std::function<void()> prepare;
        std::function<int()> call;
        int result;
        // What the member does after each change of the call's once it took the notes, given
        // the change's kind ("create", "rename", ...).
        std::function<void(const std::string &change)> meanwhile;
        // What the member does once the change ended.
        std::function<void()> byHand;
        // What must stay.
        const char *kept;
    };
    const fs::path structure = root() / "vorndbstruct";
    const fs::path away = root().parent_path() / (root().filename().string() + "_scratch/taken");
    fs::create_directory(away);
    const auto unlistClass = [&structure] {
        std::string text = vornapi_test::readFile(structure);
        const std::size_t from = text.find("\t\t<class name=\"cls\">");
        const std::size_t to = text.find("</class>\n", from) + 9;
        ASSERT_EQ(runAs(kMember,
                        [&] {
                            vornapi_test::writeFile(structure, text.erase(from, to - from));
                            return 0;
                        }),
                  0);
    };
    const auto nothing = [](const std::string &) {};
    const std::vector<Ended> ended = {
        {"the owner's class removal",
         [this] { makeTree(root() / "lib/cls/inner", kOwner, 0555, {"a"}); },
         [] { return vorn_basic_delete_class("cls", "lib"); }, VORN_E_RMDIR, nothing,
         [this, &unlistClass] {
             // The owner makes its folder in the class private again.
             own(root() / "lib/cls/inner", kOwner, kGroup, 0700);
             unlistClass();
         },
         "lib/cls/inner/a"},
        {"the owner's class removal whose structure file cannot take its place", [] {},
         [] { return vorn_basic_delete_class("cls", "lib"); }, VORN_E_CANT_WRITE,
         [&structure, &away](const std::string &) {
             if (fs::is_directory(structure))
                 return;
             fs::rename(structure, away / "vorndbstruct");
             makeTree(structure, kMember, 02775, {"a"});
         },
         [&structure, &away, &unlistClass] {
             fs::remove_all(structure);
             fs::rename(away / "vorndbstruct", structure);
             unlistClass();
         },
         "lib/cls/m.vorn"},
        {"the owner's class entry",
         [this] { ASSERT_EQ(::chmod((root() / "lib").c_str(), 02555), 0); },
         [] { return vorn_basic_entry_class("newcls", "lib"); }, VORN_E_MKDIR_CLASS, nothing,
         [this] {
             ASSERT_EQ(::chmod((root() / "lib").c_str(), 02775), 0);
             makeTree(root() / "lib/newcls", kOwner, 02775, {});
         },
         "lib/newcls"},
        {"the owner's library entry", [] {}, [] { return vorn_basic_entry_library("newlib"); },
         VORN_E_LIBRARY_EXISTS,
         [this](const std::string &) {
             if (!fs::exists(root() / "newlib"))
                 makeTree(root() / "newlib", kOwner, 02775, {});
         },
         [] {}, "newlib"},
        {"the owner's class removal made",
         [this] {
             makeTree(root() / "lib/other", kOwner, 02775, {});
             makeTree(root() / "lib/other/private", kOwner, 0700, {"secret"});
         },
         [] { return vorn_basic_delete_class("cls", "lib"); }, VORN_OK,
         [this, &away](const std::string &change) {
             // Once the structure file no longer lists the class, before the class goes.
             if (change != "rename" || fs::exists(away / "cls"))
                 return;
             fs::rename(root() / "lib/cls", away / "cls");
             makeTree(root() / "lib/cls", kOwner, 02775, {});
         },
         [this, &away] {
             fs::rename(away / "cls", root() / "lib/cls");
             fs::rename(root() / "lib/other", root() / "lib/cls/other");
         },
         "lib/cls/other/private/secret"},
        {"the owner's library removal made",
         [this] {
             makeTree(root() / "kept", kOwner, 02775, {});
             makeTree(root() / "kept/private", kOwner, 0700, {"secret"});
         },
         [] { return vorn_basic_delete_library("lib"); }, VORN_OK,
         [this, &away](const std::string &change) {
             if (change != "rename" || fs::exists(away / "lib"))
                 return;
             fs::rename(root() / "lib", away / "lib");
             makeTree(root() / "lib", kOwner, 02775, {});
         },
         [this, &away] {
             fs::rename(away / "lib", root() / "lib");
             fs::rename(root() / "kept", root() / "lib/kept");
         },
         "lib/kept/private/secret"},
        {"the owner's model removal made", [] {},
         [] { return vorn_basic_delete_model("m", "lib", "cls"); }, VORN_OK,
         [this, &away](const std::string &change) {
             if (change != "rename" || fs::exists(away / "m.vorn"))
                 return;
             fs::rename(root() / "lib/cls/m.vorn", away / "m.vorn");
             vornapi_test::writeFile(root() / "lib/cls/m.vorn", "a stand-in\n");
         },
         [this, &away] { fs::rename(away / "m.vorn", root() / "lib/cls/m.vorn"); },
         "lib/cls/m.vorn"},
    };
    for (const Ended &e : ended) {
        SCOPED_TRACE(e.name);
        restore(false);
        e.prepare();
        std::vector<std::string> taken;
        const int status = testing_support::traceChanges(
            [&e] {
                becomeUser(kOwner);
                return e.call();
            },
            [&](pid_t, int, const char *change) {
                for (const std::string &note : takeNotes(root(), away))
                    taken.push_back(note);
                if (!taken.empty())
                    e.meanwhile(change);
            });
        if (status == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == e.result) << status;
        e.byHand();
        bringNotesBack(taken, away, root());
        EXPECT_EQ(runAs(kOwner, [] { return vorn_basic_entry_design_lang("vhdl"); }),
                  VORN_E_LANG_EXISTS);
        EXPECT_TRUE(fs::exists(root() / e.kept)) << e.kept;
    }
}

// A member's removal of a library or class that the member could not remove whole is refused
// before any change, with 53, however deep the folder that stops it lies: one in the tree that
// the member may not write, read or search, or the library or root that holds it, which the
// member may not write or read. The same tree goes once the member may change all of it.
TEST_F(SharedDatabaseTest, RemovalTheMemberCannotFinishChangesNothing) {
    const auto deleteClass = [] { return vorn_basic_delete_class("cls", "lib"); };
    const auto deleteLibrary = [] { return vorn_basic_delete_library("lib"); };
    const struct {
        const char *what;
        const char *folder; // the folder given `mode`
        mode_t mode;
        int (*removal)();
    } cases[] = {
        {"a folder in the class not writable", "lib/cls/inner/deeper", 02555, deleteClass},
        {"a folder in the class not readable", "lib/cls/inner/deeper", 02335, deleteClass},
        {"a folder in the class not searchable", "lib/cls/inner/deeper", 02665, deleteClass},
        {"a folder in the library not writable", "lib/cls/inner/deeper", 02555, deleteLibrary},
        {"the library that holds the class not writable", "lib", 02555, deleteClass},
        {"the library that holds the class not readable", "lib", 02333, deleteClass},
        {"the root that holds the library not readable", "", 02333, deleteLibrary},
        {"every folder writable", "lib/cls/inner/deeper", 02775, deleteLibrary},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restore(false);
        makeTree(root() / "lib/cls/inner", kOwner, 02775, {"a"});
        makeTree(root() / "lib/cls/inner/deeper", kOwner, 02775, {"b"});
        own(root() / c.folder, kOwner, kGroup, c.mode);
        const auto before = databaseState(root());
        const bool removable = c.mode == 02775;
        EXPECT_EQ(runAs(kMember, c.removal), removable ? VORN_OK : VORN_E_RMDIR);
        EXPECT_EQ(fs::exists(root() / "lib"), !removable);
        if (!removable) {
            EXPECT_EQ(databaseState(root()), before);
        }
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

// Runs call as the user under the umask, traced, and kills it after its `count`th change of the
// kind `kind` ("mkdir", "unlink" ...); whether it was killed there.
bool killedAtChange(uid_t user, mode_t umask, const std::function<int()> &call, const char *kind,
                    int count) {
    int seen = 0;
    const int status = testing_support::traceChanges(
        [&] {
            becomeUser(user, umask);
            return call();
        },
        [&](pid_t child, int, const char *change) {
            if (std::string(change) == kind && ++seen == count)
                ::kill(child, SIGKILL);
        });
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A member's change killed half way under any umask leaves a note every member may read, in the
// set-group-ID root of the guide and in a group-writable root without that bit, where a new file
// takes the member's own group: the next change of another member finishes or undoes it, so that
// the tree is as the structure file lists it and no note stays. A note that member may not read
// all the same (its group's read access taken away) makes that member's change fail with 17 and
// change nothing, lest a new structure file leave the note binding nothing; the maker's own next
// change finishes it.
TEST_F(SharedDatabaseTest, MembersKilledChangeIsFinishedWhateverItsUmask) {
    const struct {
        const char *name;
        std::function<int()> call;
        // Killed after the change `count` of the kind `kind`.
        const char *kind;
        int count;
        // The entry the change leaves half changed; the structure file lists it neither way.
        const char *entry;
    } changes[] = {
        {"a class entry killed at its rename",
         [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir", 1, "lib/newcls"},
        {"a class removal killed half way", [] { return vorn_basic_delete_class("cls", "lib"); },
         "unlink", 1, "lib/cls"},
    };
    // Changes that replace the structure file, after which a note left standing binds nothing.
    const auto othersNext = [] { return vorn_basic_entry_library("othernew"); };
    const auto makersNext = [] { return vorn_basic_entry_library("makernew"); };
    // The root's mode and the member's umask.
    const std::pair<mode_t, mode_t> settings[] = {
        {02775, 077}, {02775, 022}, {0775, 077}, {0775, 022}};
    for (const auto &[rootMode, umask] : settings)
        for (const auto &c : changes)
            for (const bool unreadable : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (rootMode == 0775 ? ", root 0775" : "") +
                             (umask == 077 ? ", umask 077" : ", umask 022") +
                             (unreadable ? ", the note made unreadable" : ""));
                restore(false);
                ASSERT_EQ(::chmod(root().c_str(), rootMode), 0);
                if (!killedAtChange(kMember, umask, c.call, c.kind, c.count))
                    GTEST_SKIP() << "this system lets no process trace its child";
                ASSERT_TRUE(fs::exists(root() / c.entry));
                if (unreadable) {
                    for (const auto &entry : fs::directory_iterator(root()))
                        if (entry.path().filename().string().rfind(".orvane-db-note-", 0) == 0) {
                            ASSERT_EQ(::chmod(entry.path().c_str(), 0600), 0);
                        }
                    const DatabaseState killed = databaseState(root());
                    EXPECT_EQ(runAs(kOtherMember, othersNext), VORN_E_CANT_WRITE);
                    EXPECT_EQ(databaseState(root()), killed);
                    EXPECT_EQ(runAs(kMember, makersNext), VORN_OK);
                } else {
                    EXPECT_EQ(runAs(kOtherMember, othersNext), VORN_OK);
                }
                EXPECT_FALSE(fs::exists(root() / c.entry));
                EXPECT_EQ(databaseLeftovers(root()), "");
            }
}

// The owner's class entry killed before the structure file lists it, whose library the owner
// then gives to a member: the owner may no longer remove the class folder, so the member's next
// change leaves it, and the note, for a change with the rights; once the library is the group's
// again, the next change undoes the entry.
TEST_F(SharedDatabaseTest, NewEntryIsUndoneOnlyWhereItsWriterMayRemoveIt) {
    const auto next = [] { return vorn_basic_entry_design_lang("Verilog"); };
    if (!killedAtChange(
            kOwner, 022, [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir", 1))
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_TRUE(fs::is_directory(root() / "lib/newcls"));
    own(root() / "lib", kMember, kGroup, 02755);

    EXPECT_EQ(runAs(kMember, next), VORN_OK);
    EXPECT_TRUE(fs::is_directory(root() / "lib/newcls"));
    EXPECT_NE(databaseLeftovers(root()).find(".orvane-db-note-"), std::string::npos);

    own(root() / "lib", kOwner, kGroup, 02775);
    EXPECT_EQ(runAs(kMember, [] { return vorn_basic_delete_design_lang("Verilog"); }), VORN_OK);
    EXPECT_FALSE(fs::exists(root() / "lib/newcls"));
    EXPECT_EQ(databaseLeftovers(root()), "");
}

// A root the member may write and search but not read (mode 0733) takes no note of the member's:
// a library's, class's or model's entry there fails with 17 before it begins, and changes
// nothing.
TEST_F(SharedDatabaseTest, EntryWithoutItsNoteChangesNothing) {
    const struct {
        const char *name;
        int (*entry)();
    } entries[] = {
        {"a library", [] { return vorn_basic_entry_library("newlib"); }},
        {"a class", [] { return vorn_basic_entry_class("newcls", "lib"); }},
        {"a model", [] { return vorn_basic_entry_model("new", "lib", "cls"); }},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.name);
        restore(false);
        own(root(), kOwner, kGroup, 0733);
        const DatabaseState before = databaseState(root());
        EXPECT_EQ(runAs(kMember, e.entry), VORN_E_CANT_WRITE);
        EXPECT_EQ(databaseState(root()), before);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

// A member's change killed after its note was made and before anything was written into it,
// under umask 077: the empty note, which the other members may not read, records nothing, and the
// next change of another member goes on and removes it.
TEST_F(SharedDatabaseTest, EmptyNoteOthersMayNotReadGoes) {
    if (!killedAtChange(
            kMember, 077, [] { return vorn_basic_entry_class("newcls", "lib"); }, "create", 1))
        GTEST_SKIP() << "this system lets no process trace its child";
    const std::string notes = databaseLeftovers(root());
    ASSERT_NE(notes, "");
    const fs::path note = root() / notes.substr(0, notes.find('\n'));
    ASSERT_EQ(fs::file_size(note), 0u);
    ASSERT_EQ(runAs(kOtherMember, [&note] { return ::access(note.c_str(), R_OK) == 0 ? 0 : 1; }),
              1);

    EXPECT_EQ(runAs(kOtherMember, [] { return vorn_basic_entry_library("othernew"); }), VORN_OK);
    EXPECT_TRUE(fs::is_directory(root() / "othernew"));
    EXPECT_EQ(databaseLeftovers(root()), "");
}

// A file of a note's name that has another name too is no note, whatever it holds, even one the
// member may not read: the member's change goes on, and the file stays.
TEST_F(SharedDatabaseTest, LinkedFileOfANotesNameIsNoNote) {
    for (const std::string text : {"removes lib/cls\n", ""}) {
        SCOPED_TRACE(text.empty() ? "empty" : text);
        restore(false);
        const fs::path kept = root() / "kept";
        const fs::path note = root() / ".orvane-db-note-linked01";
        vornapi_test::writeFile(kept, text);
        own(kept, kOwner, kGroup, 0600);
        fs::create_hard_link(kept, note);

        EXPECT_EQ(runAs(kMember, [] { return vorn_basic_entry_library("newlib"); }), VORN_OK);
        EXPECT_TRUE(fs::is_directory(root() / "newlib"));
        std::error_code missing;
        EXPECT_EQ(fs::hard_link_count(note, missing), 2u);
        EXPECT_EQ(vornapi_test::readFile(note), text);
        EXPECT_TRUE(fs::is_directory(root() / "lib/cls"));
    }
}

} // namespace
