// A change cut short, then its disk back: what reached the disk is all the next change finds.
// Each of the six tree changes is killed at each of its steps on a small ext4 or btrfs disk;
// another file's sync then makes the file system commit what the kernel holds of it (ext4's
// journal all its folders and inodes; btrfs's log only what was synced), while what nothing
// synced may still be lost. The disk's blocks as they stand then are put back on it and mounted,
// as when the power comes back, from the same loop device or another one (a reboot that finds
// the disks in another order), and the next change, in a process of its own, finishes or undoes
// the killed one: the tree is as the structure file lists it, and no note or temporary stays. A
// power cut after that change (once the root folder is synced, as the change after would sync
// it with its own note) takes none of that back. A change killed and its disk unmounted cleanly
// and mounted from another loop device, under another device number, is finished or undone all
// the same. Needs root, the file system's tools, losetup and ptrace; skipped otherwise.
#include "disk_database.h"

#include "tests/support/FileSystemChanges.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

// A disk's file system, and the loop device it comes back from after a power cut.
struct PowerCut {
    const char *name;
    DiskFileSystem fileSystem;
    LoopDevice restartFrom;
};

void PrintTo(const PowerCut &cut, std::ostream *out) { *out << cut.name; }

class PowerCutTest : public DiskDatabaseTest, public testing::WithParamInterface<PowerCut> {
protected:
    void SetUp() override {
        setUpOn(GetParam().fileSystem,
                GetParam().fileSystem == DiskFileSystem::Btrfs ? "btrfs" : "ext4");
    }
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

// Syncs a file of the test's own on the disk: the file system commits what it made, moved or
// removed so far (ext4 all of it, btrfs what was synced).
void commitJournal(const fs::path &file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << file;
    EXPECT_EQ(::write(fd, "sync\n", 5), 5);
    EXPECT_EQ(::fsync(fd), 0);
    ::close(fd);
}

TEST_P(PowerCutTest, NextChangeFinishesOrUndoesWhatReachedTheDisk) {
    const auto before = databaseState(database());
    for (const TreeChange &c : kTreeChanges) {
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
            ASSERT_EQ(disk().restart(disk().blocks(), GetParam().restartFrom), "");

            EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
            const bool landed =
                vornapi_test::readFile(database() / "vorndbstruct") == after.at("vorndbstruct");
            const auto expected = landed ? after : before;
            EXPECT_EQ(databaseState(database()), expected);
            EXPECT_EQ(databaseLeftovers(database()), "");

            SCOPED_TRACE("and after the next change");
            syncFolder(database());
            ASSERT_EQ(disk().restart(disk().blocks()), "");
            EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
            EXPECT_EQ(databaseState(database()), expected);
            EXPECT_EQ(databaseLeftovers(database()), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Disks, PowerCutTest,
    testing::Values(PowerCut{"ext4", DiskFileSystem::Ext4, LoopDevice::Same},
                    PowerCut{"ext4_another_loop_device", DiskFileSystem::Ext4, LoopDevice::Another},
                    PowerCut{"btrfs_another_loop_device", DiskFileSystem::Btrfs,
                             LoopDevice::Another}),
    [](const testing::TestParamInfo<PowerCut> &info) { return std::string(info.param.name); });

// The database on ext4, whose loop device's number is the file system's: mounted from another
// loop device, it is numbered anew.
class RemountTest : public DiskDatabaseTest {
protected:
    void SetUp() override { setUpOn(DiskFileSystem::Ext4, "ext4"); }
};

dev_t deviceOf(const fs::path &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// A change killed half way, the disk unmounted cleanly and mounted from another loop device: the
// note binds the files it names under the new device number, and the next change finishes the
// removal or undoes the entry.
TEST_F(RemountTest, KilledChangeIsFinishedUnderAnotherDeviceNumber) {
    const auto before = databaseState(database());
    for (std::size_t i = 0; i < std::size(kTreeChanges); ++i) {
        const TreeChange &c = kTreeChanges[i];
        SCOPED_TRACE(std::string(c.name) + " killed after its " + kHalfWay[i]);
        ASSERT_EQ(disk().restart(pristine()), "");
        ASSERT_EQ(c.call(), 0);
        const auto after = databaseState(database());
        ASSERT_EQ(disk().restart(pristine()), "");
        const std::optional<bool> killed = killedAfterCall(c.call, kHalfWay[i]);
        if (!killed)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(*killed);
        const std::string device = disk().device();
        const dev_t number = deviceOf(database());
        ASSERT_EQ(disk().remount(LoopDevice::Another), "");
        ASSERT_NE(disk().device(), device);
        ASSERT_NE(deviceOf(database()), number);

        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_EQ(databaseState(database()), std::string(kHalfWay[i]) == "rename" ? after : before);
        EXPECT_EQ(databaseLeftovers(database()), "");
    }
}

// A file of another file system mounted inside the tree is no file a note names, whatever its
// inode number and birth time: a class removal killed after its rename, a copy of the disk
// mounted beside it and the copy's class folder mounted in the class's place. The next change
// leaves the copy's class as it is, and the note; once the copy's class is gone from the tree,
// the note finishes the removal.
TEST_F(RemountTest, NoteBindsNoFileOfAFileSystemMountedInTheTree) {
    ASSERT_EQ(vorn_basic_delete_class("cls", "lib"), 0);
    const auto after = databaseState(database());
    ASSERT_EQ(disk().restart(pristine()), "");
    const std::optional<bool> killed =
        killedAfterCall([] { return vorn_basic_delete_class("cls", "lib"); }, "rename");
    if (!killed)
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_TRUE(*killed);
    commitJournal(root() / "commit");
    // Mounted beside the database, on the disk, which goes with it.
    const fs::path copyRoot = root() / "copy";
    fs::create_directory(copyRoot);
    {
        const MountedDiskCopy copy(disk().blocks(),
                                   imageFolder(root().parent_path()) /
                                       (root().filename().string() + "_copy.img"),
                                   copyRoot);
        ASSERT_EQ(copy.problem(), "");
        const fs::path copiedClass = copyRoot / "db/lib/cls";
        const BindMount inTree(copiedClass, database() / "lib/cls");
        ASSERT_EQ(inTree.problem(), "");
        const std::string note = databaseLeftovers(database());
        ASSERT_NE(note, "");

        EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
        EXPECT_TRUE(fs::exists(copiedClass / "m.vorn"));
        EXPECT_EQ(databaseLeftovers(database()), note);
    }
    EXPECT_EQ(nextChange(), VORN_E_LANG_EXISTS);
    EXPECT_EQ(databaseState(database()), after);
    EXPECT_EQ(databaseLeftovers(database()), "");
}

} // namespace
