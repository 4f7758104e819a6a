// A change cut short by a power cut: what reached the disk is all the next change finds. Each of
// the six tree changes is killed at each of its steps on a small ext4 disk; another file's sync
// then makes the journal commit what the kernel holds of the file system's folders and inodes,
// while file data nothing synced may still be lost. The disk's blocks as they stand then are put
// back on it and mounted, as when the power comes back, and the next change, in a process of its
// own, finishes or undoes the killed one: the tree is as the structure file lists it, and no note
// or temporary stays. Needs root, mkfs.ext4, losetup and ptrace; skipped otherwise.
#include "maint_helpers.h"
#include "mounted_image.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

// The database lib with the classes cls (models m and n) and other (model o) and the language
// vhdl, on a disk mounted over the test's root, in a folder beside the file whose sync commits
// the journal.
class PowerCutTest : public EmptyDbTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount a file system";
        EmptyDbTest::SetUp();
        const std::map<std::string, std::string> emptyFiles = databaseState(root());
        disk_.emplace(root().parent_path() / (root().filename().string() + ".img"), root());
        if (!disk_->problem().empty())
            GTEST_SKIP() << "no ext4 disk can be mounted here: " << disk_->problem();
        fs::create_directory(database());
        for (const auto &[name, text] : emptyFiles)
            vornapi_test::writeFile(database() / name, text);
        vornapi_test::setEnv("VORNROOT", database().string());
        ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
        for (const char *cls : {"cls", "other"})
            ASSERT_EQ(vorn_basic_entry_class(cls, "lib"), 0);
        for (const char *model : {"m", "n"})
            ASSERT_EQ(vorn_basic_entry_model(model, "lib", "cls"), 0);
        ASSERT_EQ(vorn_basic_entry_model("o", "lib", "other"), 0);
        ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
        const int disk = ::open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(disk, 0);
        EXPECT_EQ(::syncfs(disk), 0);
        ::close(disk);
        pristine_ = disk_->blocks();
    }
    void TearDown() override {
        disk_.reset();
        EmptyDbTest::TearDown();
    }

    fs::path database() const { return root() / "db"; }
    RestartableDisk &disk() { return *disk_; }
    // The disk's blocks once the database was made.
    const std::string &pristine() const { return pristine_; }

private:
    std::optional<RestartableDisk> disk_;
    std::string pristine_;
};

// Runs call traced and kills it after its change `stop` (none when 0), counting its changes into
// `changes`; the call's wait status.
int killedAfter(const std::function<int()> &call, int stop, int &changes) {
    return testing_support::traceChanges(call,
                                         [stop, &changes](pid_t child, int change, const char *) {
                                             changes = change;
                                             if (change == stop)
                                                 ::kill(child, SIGKILL);
                                         });
}

// Syncs a file of the test's own on the disk: the journal commits everything the file system has
// made, moved or removed so far.
void commitJournal(const fs::path &file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << file;
    EXPECT_EQ(::write(fd, "sync\n", 5), 5);
    EXPECT_EQ(::fsync(fd), 0);
    ::close(fd);
}

// The next change in a process of its own: entering the language already there, which changes
// nothing itself. Its exit status, or -1 when it did not exit.
int nextChange() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(vorn_basic_entry_design_lang("vhdl"));
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PowerCutTest, NextChangeFinishesOrUndoesWhatReachedTheDisk) {
    const struct {
        const char *name;
        std::function<int()> call;
    } changes[] = {
        {"entry library", [] { return vorn_basic_entry_library("newlib"); }},
        {"delete library", [] { return vorn_basic_delete_library("lib"); }},
        {"entry class", [] { return vorn_basic_entry_class("newcls", "lib"); }},
        {"delete class", [] { return vorn_basic_delete_class("cls", "lib"); }},
        {"entry model", [] { return vorn_basic_entry_model("new", "lib", "cls"); }},
        {"delete model", [] { return vorn_basic_delete_model("m", "lib", "cls"); }},
    };
    const auto before = databaseState(database());
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(disk().restart(pristine()), "");
        int steps = 0;
        const int clean = killedAfter(c.call, 0, steps);
        if (clean == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
        const auto after = databaseState(database());
        for (int stop = 1; stop <= steps; ++stop) {
            SCOPED_TRACE("power cut after change " + std::to_string(stop));
            ASSERT_EQ(disk().restart(pristine()), "");
            int reached = 0;
            const int status = killedAfter(c.call, stop, reached);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            commitJournal(root() / "commit");
            ASSERT_EQ(disk().restart(disk().blocks()), "");

            EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
            const bool landed =
                vornapi_test::readFile(database() / "vorndbstruct") == after.at("vorndbstruct");
            EXPECT_EQ(databaseState(database()), landed ? after : before);
            EXPECT_EQ(databaseLeftovers(database()), "");
        }
    }
}

} // namespace
