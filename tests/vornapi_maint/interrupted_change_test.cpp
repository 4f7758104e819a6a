// Every change call of the library stopped at each of its changes to the file system, from the
// first to the last. By SIGINT: the database is as it was or as the call leaves it, never in
// between, no temporary stays, and a call that was cut short succeeds when made again; between
// any two changes a reader finds every listed model's file. By SIGKILL, which nothing holds
// back: the next call finishes or undoes the change cut short, so that the database ends as the
// call leaves it, with nothing of the killed call left, and the change can be taken back.
#include "maint_helpers.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

constexpr int kRt = 2;
constexpr const char *kModel = "$VORNROOT/lib/cls/m";

int collectModel(const char *path, void *user) {
    static_cast<std::vector<std::string> *>(user)->push_back(path);
    return 1;
}

// The models the structure file lists without their file, one a line.
std::string modelsWithoutFile(const fs::path &root) {
    std::vector<std::string> models;
    vorn_basic_list_models(collectModel, &models);
    std::string missing;
    for (const std::string &model : models)
        if (!fs::exists(root / (model + ".vorn")))
            missing += model + "\n";
    return missing;
}

// Copies the tree at `from` into the folder `to` as it stands: names of one file stay names of
// one file, symbolic links stay links. `copies` takes the path under `to` of each inode copied.
void copyTree(const fs::path &from, const fs::path &to, std::map<ino_t, fs::path> &copies) {
    fs::create_directories(to);
    std::map<std::pair<dev_t, ino_t>, fs::path> copied;
    for (const auto &entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        struct stat status {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0) << entry.path();
        const auto file = std::make_pair(status.st_dev, status.st_ino);
        copies.emplace(status.st_ino, fs::relative(target, to));
        if (S_ISDIR(status.st_mode))
            fs::create_directory(target, entry.path());
        else if (S_ISLNK(status.st_mode))
            fs::copy_symlink(entry.path(), target);
        else if (const auto earlier = copied.find(file); earlier != copied.end())
            fs::create_hard_link(earlier->second, target);
        else {
            fs::copy_file(entry.path(), target);
            copied.emplace(file, target);
        }
    }
}

class InterruptedChangeTest : public EmptyDbTest {
protected:
    void SetUp() override {
        EmptyDbTest::SetUp();
        ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
        ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
        ASSERT_EQ(vorn_basic_entry_class("other", "lib"), 0);
        for (const char *model : {"m", "n"})
            ASSERT_EQ(vorn_basic_entry_model(model, "lib", "cls"), 0);
        ASSERT_EQ(vorn_basic_entry_model("o", "lib", "other"), 0);
        ASSERT_EQ(vorn_basic_entry_design_level(kRt, kModel), 0);
        ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
        ASSERT_EQ(vorn_basic_entry_celllibrary("lib0"), 0);
        scratch_ = root().parent_path() / (root().filename().string() + "_scratch");
        fs::create_directory(scratch_);
        fs::copy(root(), scratch_ / "pristine", fs::copy_options::recursive);
    }
    void TearDown() override {
        fs::remove_all(scratch_);
        EmptyDbTest::TearDown();
    }
    void restore() const {
        for (const auto &entry : fs::directory_iterator(root()))
            fs::remove_all(entry.path());
        fs::copy(scratch_ / "pristine", root(), fs::copy_options::recursive);
    }
    // Runs call traced and copies the database as it stands after each of its changes, as a
    // SIGKILL there would leave it, to killedAt(change); counts the changes into `changes`. The
    // call's wait status.
    int copyAtEachChange(const std::function<int()> &call, int &changes) {
        fs::remove_all(scratch_ / "killed");
        copies_.clear();
        changes = 0;
        return testing_support::traceChanges(call, [&](pid_t, int change, const char *) {
            changes = change;
            copyTree(root(), killedAt(change), copies_[change]);
        });
    }
    fs::path killedAt(int change) const { return scratch_ / "killed" / std::to_string(change); }
    // Puts the database copied at the change in place, moving it (each copy serves once).
    void restoreKilled(int change) const {
        for (const auto &entry : fs::directory_iterator(root()))
            fs::remove_all(entry.path());
        for (const auto &entry : fs::directory_iterator(killedAt(change)))
            fs::rename(entry.path(), root() / entry.path().filename());
        // A copied note names the files its change found or wrote, not their copies: written
        // again in its place, bound to the copies of what it named, it is as the kill left it.
        // A file the kill found replaced already has no copy: the note stays bound to it.
        static const std::regex noteName(R"(\.orvane-db-note-[a-z0-9]{8})");
        static const std::regex newEntry(R"((makes [^\n]*)\nfound [0-9:]+ ([0-9]+) [^\n]*\n)");
        static const std::regex removal(
            R"((removes [^\n]*)\nwrote [0-9:]+ ([0-9]+) [^\n]*\nentry [0-9:]+ ([0-9]+) [^\n]*\n)");
        const std::map<ino_t, fs::path> &copies = copies_.at(change);
        const auto copyOf = [this, &copies](const std::string &inode) {
            const auto copy = copies.find(std::stoull(inode));
            return copy == copies.end() ? root() / "(no copy)" : root() / copy->second;
        };
        for (const auto &entry : fs::directory_iterator(root())) {
            if (!std::regex_match(entry.path().filename().string(), noteName))
                continue;
            std::string text = vornapi_test::readFile(entry.path());
            std::smatch parts;
            if (std::regex_match(text, parts, newEntry) &&
                copyOf(parts[2].str()) == root() / "vorndbstruct")
                text = noteText(parts[1].str(), root());
            else if (std::regex_match(text, parts, removal))
                text = noteText(parts[1].str(), root(), copyOf(parts[3].str()),
                                copyOf(parts[2].str()));
            vornapi_test::writeFile(entry.path(), text);
        }
    }
    // A folder beside the database for the test's own files.
    const fs::path &scratch() const { return scratch_; }

private:
    fs::path scratch_;
    // Per change, the copies of the files the database held then.
    std::map<int, std::map<ino_t, fs::path>> copies_;
};

// The notes' first lines only: a note's second names files by their inode numbers, which
// differ from run to run.
std::map<std::string, std::string> withNotesUnbound(std::map<std::string, std::string> state) {
    for (auto &[name, text] : state)
        if (name.rfind(".orvane-db-note-", 0) == 0)
            text.resize(text.find('\n') == std::string::npos ? text.size() : text.find('\n'));
    return state;
}

// The file's inode number, 0 when there is none.
ino_t inodeOf(const fs::path &path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// One change call: the call, the result of making it once more once it is made (the code the
// call gives for an entry already there or one missing), and the call that takes it back.
struct ChangeCall {
    const char *name;
    std::function<int()> call;
    int again;
    std::function<int()> takeBack;
};

std::vector<ChangeCall> changeCalls(const std::string &version) {
    return {
        {"entry library", [] { return vorn_basic_entry_library("newlib"); }, VORN_E_LIBRARY_EXISTS,
         [] { return vorn_basic_delete_library("newlib"); }},
        {"delete library", [] { return vorn_basic_delete_library("lib"); }, VORN_E_NO_LIBRARY,
         [] { return vorn_basic_entry_library("lib"); }},
        {"entry class", [] { return vorn_basic_entry_class("newcls", "lib"); }, VORN_E_CLASS_EXISTS,
         [] { return vorn_basic_delete_class("newcls", "lib"); }},
        {"delete class", [] { return vorn_basic_delete_class("cls", "lib"); }, VORN_E_NO_CLASS,
         [] { return vorn_basic_entry_class("cls", "lib"); }},
        {"entry model", [] { return vorn_basic_entry_model("new", "lib", "cls"); },
         VORN_E_MODEL_EXISTS, [] { return vorn_basic_delete_model("new", "lib", "cls"); }},
        {"delete model", [] { return vorn_basic_delete_model("m", "lib", "cls"); }, VORN_E_NO_MODEL,
         [] { return vorn_basic_entry_model("m", "lib", "cls"); }},
        {"entry language", [] { return vorn_basic_entry_design_lang("Verilog"); },
         VORN_E_LANG_EXISTS, [] { return vorn_basic_delete_design_lang("Verilog"); }},
        {"delete language", [] { return vorn_basic_delete_design_lang("vhdl"); },
         VORN_E_NO_DESIGN_LANG, [] { return vorn_basic_entry_design_lang("vhdl"); }},
        {"entry cell library", [] { return vorn_basic_entry_celllibrary("lib1"); },
         VORN_E_CELL_EXISTS, [] { return vorn_basic_delete_celllibrary("lib1"); }},
        {"delete cell library", [] { return vorn_basic_delete_celllibrary("lib0"); },
         VORN_E_NO_CELL, [] { return vorn_basic_entry_celllibrary("lib0"); }},
        {"entry version",
         [version] { return vorn_basic_entry_version(version.c_str(), kModel, kRt); },
         VORN_E_ITEM_NOT_EMPTY, [] { return vorn_basic_delete_version(kModel, kRt); }},
        {"delete version", [] { return vorn_basic_delete_version(kModel, kRt); }, VORN_E_NO_ITEM,
         [version] { return vorn_basic_entry_version(version.c_str(), kModel, kRt); }},
    };
}

// Runs call traced and sends it `signal` right after its change `stop`; the call's wait status.
int signalAfterChange(const std::function<int()> &call, int stop, int signal) {
    return testing_support::traceChanges(call, [&](pid_t child, int change, const char *) {
        if (change == stop)
            ::kill(child, signal);
    });
}

// The file whose rewrite publishes the call's change: the one file before and after the call
// hold with different texts.
std::string publishedFile(const std::map<std::string, std::string> &before,
                          const std::map<std::string, std::string> &after) {
    std::string published;
    for (const auto &[name, text] : before)
        if (const auto found = after.find(name); found != after.end() && found->second != text)
            published += name;
    return published;
}

TEST_F(InterruptedChangeTest, DatabaseIsAsBeforeOrAsAfterAndARetrySucceeds) {
    const fs::path version = scratch() / "version";
    vornapi_test::writeFile(version, "2.0");
    const auto before = databaseState(root());
    for (const ChangeCall &c : changeCalls(version)) {
        SCOPED_TRACE(c.name);
        // A clean run counts the call's changes and gives the state it leaves.
        restore();
        int changes = 0;
        const int clean =
            testing_support::traceChanges(c.call, [&](pid_t, int change, const char *call) {
                changes = change;
                EXPECT_EQ(modelsWithoutFile(root()), "")
                    << "after change " << change << ", " << call;
            });
        if (clean == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
        const auto after = databaseState(root());
        ASSERT_NE(after, before);
        ASSERT_GT(changes, 0);
        for (int stop = 1; stop <= changes; ++stop) {
            SCOPED_TRACE("SIGINT after change " + std::to_string(stop));
            restore();
            const int status = signalAfterChange(c.call, stop, SIGINT);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
            const auto state = databaseState(root());
            if (state == before) {
                EXPECT_EQ(c.call(), 0);
                EXPECT_EQ(databaseState(root()), after);
            } else {
                EXPECT_EQ(state, after);
            }
        }
    }
}

// A SIGKILL ends the process where it stands and runs nothing more, so the database it leaves at
// a change is the one the tracer finds while the child is held after that change: one traced
// run per call copies it at every change, and one real kill per call shows that a kill leaves
// exactly that. Another program's temporaries beside the database's files and a folder the
// structure file does not list stay through it all (they are part of both states).
TEST_F(InterruptedChangeTest, KilledChangeIsFinishedOrUndoneByTheNextCall) {
    const fs::path version = scratch() / "version";
    vornapi_test::writeFile(version, "2.0");
    const std::map<std::string, std::string> others = {
        {".orvane-k3y9x0qa", "another program's output"},
        {"lib/cls/.orvane-p2m4c8zt", "another output"},
        {"unlisted", "/"},
    };
    for (const auto &[name, text] : others)
        if (text == "/")
            fs::create_directory(root() / name);
        else
            vornapi_test::writeFile(root() / name, text);
    fs::remove_all(scratch() / "pristine");
    fs::copy(root(), scratch() / "pristine", fs::copy_options::recursive);
    const auto before = databaseState(root());
    for (const ChangeCall &c : changeCalls(version)) {
        SCOPED_TRACE(c.name);
        restore();
        int changes = 0;
        const int clean = copyAtEachChange(c.call, changes);
        if (clean == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
        const auto after = databaseState(root());
        const std::string published = publishedFile(before, after);
        ASSERT_TRUE(after.count(published)) << published;
        // They stay unless the call removed their folder.
        for (const auto &[name, text] : others) {
            const std::string folder = fs::path(name).parent_path().string();
            if (folder.empty() || after.count(folder)) {
                EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", text) << name;
            }
        }

        const int middle = (changes + 1) / 2;
        restore();
        const int status = signalAfterChange(c.call, middle, SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(withNotesUnbound(databaseState(root())),
                  withNotesUnbound(databaseState(killedAt(middle))));

        for (int stop = 1; stop <= changes; ++stop) {
            SCOPED_TRACE("SIGKILL after change " + std::to_string(stop));
            restoreKilled(stop);
            const bool madePublic =
                fs::exists(root() / published) &&
                vornapi_test::readFile(root() / published) == after.at(published);
            EXPECT_EQ(c.call(), madePublic ? c.again : 0);
            EXPECT_EQ(databaseState(root()), after);
            EXPECT_EQ(c.takeBack(), 0);
            EXPECT_EQ(databaseLeftovers(root()), "");
        }
    }
}

// The call after a kill is a change like any other: killed in turn at each of its changes while
// it finishes a removal the structure file already shows (the library's whole tree), it leaves
// that work to the call after it, and the database still ends as the removal leaves it.
TEST_F(InterruptedChangeTest, KilledCallThatFinishesAKilledChangeLeavesItToTheNext) {
    const auto removeLibrary = [] { return vorn_basic_delete_library("lib"); };
    ASSERT_EQ(removeLibrary(), 0);
    const auto after = databaseState(root());
    restore();
    const int status =
        testing_support::traceChanges(removeLibrary, [&](pid_t child, int, const char *call) {
            if (std::string(call) == "rename")
                ::kill(child, SIGKILL);
        });
    if (status == testing_support::kTracingForbidden)
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_TRUE(fs::exists(root() / "lib" / "cls" / "m.vorn"));

    int changes = 0;
    const int finishing = copyAtEachChange(removeLibrary, changes);
    ASSERT_TRUE(WIFEXITED(finishing) && WEXITSTATUS(finishing) == VORN_E_NO_LIBRARY) << finishing;
    ASSERT_EQ(databaseState(root()), after);
    ASSERT_GT(changes, 2);
    for (int stop = 1; stop <= changes; ++stop) {
        SCOPED_TRACE("SIGKILL after change " + std::to_string(stop));
        restoreKilled(stop);
        EXPECT_EQ(removeLibrary(), VORN_E_NO_LIBRARY);
        EXPECT_EQ(databaseState(root()), after);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

// A note is followed only inside the tree and only to what a change of the database makes: notes
// planted in the root (as anyone who may write it could) go with the next change, and nothing
// outside the tree, nor a folder with something in it, nor another program's file, nor a file of
// the root (the structure file, the lock, a read-me), nor a model file the structure file does
// not list that is no new entry's own goes with them. A user's file whose name only begins like
// a note or temporary is neither obeyed nor removed.
TEST_F(InterruptedChangeTest, NotesLeadNoRemovalOutOfTheTree) {
    const fs::path outside = scratch() / "outside";
    fs::create_directories(outside / "data" / "cls");
    // Among them another database's temporary: a note's rewrite leaves only its own.
    for (const char *name :
         {"data/file", "data/cls/m.vorn", ".orvane-k3y9x0qa", ".orvane-db-k3y9x0qa", "kept"})
        vornapi_test::writeFile(outside / name, "outside");
    fs::create_directory_symlink(outside, root() / "away");
    fs::create_directory(root() / "unlisted");
    vornapi_test::writeFile(root() / "unlisted" / "file", "kept");
    const std::string notes[] = {
        "removes away/data",
        "removes away/data/cls/m.vorn",
        "removes ../" + scratch().filename().string() + "/outside",
        "removes ../" + scratch().filename().string(),
        "makes unlisted",
        "makes away",
        "rewrites " + outside.string(),
        // Clears the database's temporaries beside the model files.
        "makes lib/cls/new.vorn",
        "makes lib/cls/mine.vorn",
        "removes vorndbstruct",
        "removes vorndb.lock",
        "removes README.md",
    };
    const std::map<std::string, std::string> usersFiles = {
        {".orvane-db-saved.tar", "archive"},
        {".orvane-db-BACKUP01", "upper case"},
        {".orvane-db-note-todo", "removes unlisted\n"},
        {".orvane-db-note-todo12345", "removes unlisted\n"},
        {".orvane-db-note-TODO1234", "removes unlisted\n"},
        {"lib/cls/.orvane-db-saved.tar", "archive"},
        {"lib/cls/.orvane-db-k3y9x0q", "seven letters"},
        {"lib/cls/mine.vorn", "a model the structure file does not list"},
        {"README.md", "read me"},
        {"vorndbstruct", vornapi_test::readFile(root() / "vorndbstruct")},
    };
    for (const auto &[name, text] : usersFiles)
        vornapi_test::writeFile(root() / name, text);
    // Bound to what they name as it stands, links followed: notes the next change would obey
    // but for where they lead.
    char letter = 'a';
    for (const std::string &note : notes)
        vornapi_test::writeFile(root() / (std::string(".orvane-db-note-planted") + letter++),
                                noteText(note, root()));
    const auto state = databaseState(outside);
    const ino_t lock = inodeOf(root() / "vorndb.lock");
    ASSERT_NE(lock, 0u);

    ASSERT_EQ(vorn_basic_entry_design_lang("Verilog"), 0);
    EXPECT_EQ(inodeOf(root() / "vorndb.lock"), lock);
    EXPECT_EQ(databaseState(outside), state);
    EXPECT_EQ(vornapi_test::readFile(root() / "unlisted" / "file"), "kept");
    for (const auto &[name, text] : usersFiles)
        EXPECT_EQ(fs::exists(root() / name) ? vornapi_test::readFile(root() / name) : "(gone)",
                  text)
            << name;
    EXPECT_TRUE(fs::is_symlink(root() / "away"));
    EXPECT_EQ(databaseLeftovers(root()), "");
}

// A note whose change cannot be judged by the structure file (unreadable, or its tags broken)
// neither acts nor goes, and the calls go on; once the structure file is whole again the note is
// judged by it: a removal of a library it still lists never happened, and the library stays.
TEST_F(InterruptedChangeTest, NoteWaitsWhileTheStructureFileCannotBeRead) {
    const fs::path structure = root() / "vorndbstruct";
    const std::string whole = vornapi_test::readFile(structure);
    const std::pair<const char *, std::string> spoilt[] = {
        {"a library without a name first",
         "<VORN_Structure>\n\t<library>\n\t</library>\n" + whole.substr(whole.find('\n') + 1)},
        {"no structure file", ""},
    };
    const fs::path note = root() / ".orvane-db-note-waiting0";
    for (const auto &[name, text] : spoilt) {
        SCOPED_TRACE(name);
        restore();
        vornapi_test::writeFile(note, noteText("removes lib", root()));
        if (text.empty())
            fs::remove(structure);
        else
            vornapi_test::writeFile(structure, text);
        EXPECT_EQ(vorn_basic_entry_design_lang("Verilog"), 0);
        EXPECT_TRUE(fs::exists(root() / "lib/cls/m.vorn"));
        EXPECT_TRUE(fs::exists(note));

        vornapi_test::writeFile(structure, whole);
        EXPECT_EQ(vorn_basic_delete_design_lang("Verilog"), 0);
        EXPECT_TRUE(fs::exists(root() / "lib/cls/m.vorn"));
        EXPECT_FALSE(fs::exists(note));
    }
}

mode_t permissionBits(const fs::path &path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A note is made under the umask like a new model file, so that a database kept private keeps
// its notes private too; in a root the group may write, it is readable by the group whatever the
// umask, since any member may finish its change. It has that mode before it records anything.
// A new lock file is for its owner and group whatever the umask: 0640, or 0660 where the group
// may write the root.
TEST_F(InterruptedChangeTest, NotesAndTheLockFileAreMadeForThoseWhoMayChangeTheDatabase) {
    static const std::regex noteName(R"(\.orvane-db-note-[a-z0-9]{8})");
    struct stat rootStatus {};
    ASSERT_EQ(::stat(root().c_str(), &rootStatus), 0);
    for (const mode_t rootMode : {0755, 02775}) {
        for (const mode_t umask : {077, 027, 022, 002}) {
            char label[48];
            std::snprintf(label, sizeof label, "root %04o, umask %03o", rootMode, umask);
            SCOPED_TRACE(label);
            restore();
            ASSERT_EQ(::chmod(root().c_str(), rootMode), 0);
            fs::remove(root() / "vorndb.lock");
            // The note's modes after each change while it records something: its final mode
            // from the first, so that a kill at any point leaves a note the other members can
            // read (an empty one records nothing, and goes).
            std::set<mode_t> noteModes;
            const int status = testing_support::traceChanges(
                [umask] {
                    ::umask(umask);
                    return vorn_basic_entry_model("new", "lib", "cls");
                },
                [&](pid_t, int, const char *) {
                    for (const auto &entry : fs::directory_iterator(root()))
                        if (std::regex_match(entry.path().filename().string(), noteName) &&
                            fs::file_size(entry.path()) > 0)
                            noteModes.insert(permissionBits(entry.path()));
                });
            if (status == testing_support::kTracingForbidden)
                GTEST_SKIP() << "this system lets no process trace its child";
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            const mode_t groupReads = (rootMode & S_IWGRP) != 0 ? S_IRGRP : 0;
            EXPECT_EQ(noteModes,
                      std::set<mode_t>{static_cast<mode_t>((0644 & ~umask) | groupReads)});
            EXPECT_EQ(permissionBits(root() / "lib/cls/new.vorn"), 0644 & ~umask);
            EXPECT_EQ(permissionBits(root() / "vorndb.lock"),
                      (rootMode & S_IWGRP) != 0 ? 0660 : 0640);
        }
    }
    ASSERT_EQ(::chmod(root().c_str(), rootStatus.st_mode & 07777), 0);
}

// Runs call and kills it right after its first change by `call` ("mkdir", "rename", ...);
// whether it was killed there.
bool killedAfterCall(const std::function<int()> &call, const std::string &which) {
    const int status =
        testing_support::traceChanges(call, [&which](pid_t child, int, const char *made) {
            if (which == made)
                ::kill(child, SIGKILL);
        });
    if (status == testing_support::kTracingForbidden)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A change whose note another hand moved away, and put another file at its name, leaves that file
// when it ends, whether it was made or failed: the note's name no longer names the note.
TEST_F(InterruptedChangeTest, NoteEndLeavesWhatAnotherHandPutAtItsName) {
    static const std::regex noteName(R"(\.orvane-db-note-[a-z0-9]{8})");
    const struct {
        const char *name;
        std::function<int()> call;
        int result;
        // A folder the other hand makes too, or none.
        const char *madeMeanwhile;
    } calls[] = {
        {"a class entry", [] { return vorn_basic_entry_class("newcls", "lib"); }, VORN_OK, nullptr},
        {"a class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, VORN_OK, nullptr},
        {"a library entry whose folder is made meanwhile",
         [] { return vorn_basic_entry_library("newlib"); }, VORN_E_LIBRARY_EXISTS, "newlib"},
    };
    const fs::path taken = scratch() / "taken";
    for (const auto &c : calls) {
        SCOPED_TRACE(c.name);
        restore();
        std::vector<fs::path> putThere;
        const int status = testing_support::traceChanges(c.call, [&](pid_t, int, const char *) {
            for (const auto &entry : fs::directory_iterator(root()))
                if (std::regex_match(entry.path().filename().string(), noteName) &&
                    !fs::exists(taken)) {
                    fs::rename(entry.path(), taken);
                    vornapi_test::writeFile(entry.path(), "put there\n");
                    putThere.push_back(entry.path());
                    if (c.madeMeanwhile)
                        fs::create_directory(root() / c.madeMeanwhile);
                }
        });
        if (status == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.result) << status;
        ASSERT_EQ(putThere.size(), 1u);
        EXPECT_EQ(vornapi_test::readFile(putThere[0]), "put there\n");
        fs::remove(putThere[0]);
        fs::remove(taken);
    }
}

// The structure file rewritten in place (the same file, another text) does not unbind a new
// entry's note: the change it records did not land, and the entry is undone unless the text
// lists it now.
TEST_F(InterruptedChangeTest, NewEntryNoteOutlivesAnInPlaceRewrite) {
    const fs::path structure = root() / "vorndbstruct";
    const std::string unlisted = vornapi_test::readFile(structure);
    std::string listed = unlisted;
    listed.insert(listed.find("\t</library>"), "\t\t<class name=\"newcls\">\n\t\t</class>\n");
    for (const bool listedByHand : {false, true}) {
        SCOPED_TRACE(listedByHand ? "the class listed by hand" : "the same text again");
        restore();
        if (!killedAfterCall([] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir"))
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(fs::is_directory(root() / "lib/newcls"));
        const ino_t before = inodeOf(structure);
        vornapi_test::writeFile(structure, listedByHand ? listed : unlisted);
        ASSERT_EQ(inodeOf(structure), before);
        EXPECT_EQ(vorn_basic_entry_design_lang("Verilog"), 0);
        EXPECT_EQ(fs::is_directory(root() / "lib/newcls"), listedByHand);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

// A killed change whose library or class folder was then removed by hand records nothing that
// stands: the next change lets its note go, as it does for no folder of the name at all.
TEST_F(InterruptedChangeTest, NoteGoesOnceAFolderOnItsWayWasRemovedByHand) {
    const struct {
        const char *name;
        std::function<int()> call;
        const char *killedAfter;
        const char *removed;
    } cases[] = {
        {"a class entry, its library removed",
         [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir", "lib"},
        {"a model entry, its class removed",
         [] { return vorn_basic_entry_model("new", "lib", "cls"); }, "link", "lib/cls"},
        {"a model entry, its library removed",
         [] { return vorn_basic_entry_model("new", "lib", "cls"); }, "link", "lib"},
        {"a model removal, its class removed",
         [] { return vorn_basic_delete_model("m", "lib", "cls"); }, "rename", "lib/cls"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restore();
        if (!killedAfterCall(c.call, c.killedAfter))
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_NE(notesIn(root()), "");
        fs::remove_all(root() / c.removed);
        EXPECT_EQ(vorn_basic_entry_design_lang("Verilog"), 0);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

// A model file that is a link, whose removal is killed once the structure file no longer lists
// it: the next change removes the link, never what it leads to.
TEST_F(InterruptedChangeTest, KilledRemovalOfALinkedModelFileRemovesTheLink) {
    const fs::path target = scratch() / "target.vorn";
    fs::copy_file(root() / "lib/cls/m.vorn", target);
    const std::string text = vornapi_test::readFile(target);
    fs::remove(root() / "lib/cls/m.vorn");
    fs::create_symlink(target, root() / "lib/cls/m.vorn");
    if (!killedAfterCall([] { return vorn_basic_delete_model("m", "lib", "cls"); }, "rename"))
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_TRUE(fs::is_symlink(root() / "lib/cls/m.vorn"));
    EXPECT_EQ(vorn_basic_entry_design_lang("Verilog"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "lib/cls/m.vorn")));
    EXPECT_EQ(vornapi_test::readFile(target), text);
    EXPECT_EQ(databaseLeftovers(root()), "");
}

// A note that can no longer be bound to its change (its database copied as a whole, or written
// by an older version in one line) is not obeyed, and stays while its entry stands half changed;
// finished by hand as the guide says (the entry removed, or listed again), it goes with the next
// change.
TEST_F(InterruptedChangeTest, UnboundNoteStaysWhileItsEntryStandsHalfChanged) {
    const fs::path structure = root() / "vorndbstruct";
    const std::string listing = vornapi_test::readFile(structure);
    struct Unbound {
        const char *name;
        std::function<void()> leave;
        const char *entry;
    };
    const std::vector<Unbound> cases = {
        {"a killed class removal, the database copied",
         [this] {
             ASSERT_TRUE(
                 killedAfterCall([] { return vorn_basic_delete_class("cls", "lib"); }, "rename"));
             std::map<ino_t, fs::path> copies;
             copyTree(root(), scratch() / "copy", copies);
             for (const auto &entry : fs::directory_iterator(root()))
                 fs::remove_all(entry.path());
             for (const auto &entry : fs::directory_iterator(scratch() / "copy"))
                 fs::rename(entry.path(), root() / entry.path().filename());
             fs::remove(scratch() / "copy");
         },
         "lib/cls"},
        {"an older version's removal note",
         [this, &structure, &listing] {
             const std::size_t from = listing.find("\t\t<class name=\"other\">");
             const std::size_t to = listing.find("</class>\n", from) + 9;
             vornapi_test::writeFile(structure, std::string(listing).erase(from, to - from));
             vornapi_test::writeFile(root() / ".orvane-db-note-older001", "removes lib/other\n");
         },
         "lib/other"},
        {"an older version's note of a new class",
         [this] {
             fs::create_directory(root() / "lib/newcls");
             vornapi_test::writeFile(root() / ".orvane-db-note-older002", "makes lib/newcls\n");
         },
         "lib/newcls"},
    };
    for (const Unbound &c : cases) {
        SCOPED_TRACE(c.name);
        restore();
        c.leave();
        if (HasFatalFailure())
            return;
        const std::string notes = databaseLeftovers(root());
        ASSERT_NE(notes, "");
        EXPECT_EQ(vorn_basic_entry_design_lang("Verilog"), 0);
        EXPECT_EQ(databaseLeftovers(root()), notes);
        EXPECT_TRUE(fs::is_directory(root() / c.entry));

        fs::remove_all(root() / c.entry);
        EXPECT_EQ(vorn_basic_delete_design_lang("Verilog"), 0);
        EXPECT_EQ(databaseLeftovers(root()), "");
    }
}

} // namespace
