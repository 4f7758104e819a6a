// The ways to a file's mount id that a kernel before 5.8 leaves, a file handle and /proc, give
// the id statx gives: for the test's folder and a file in it, for a tmpfs and a folder's bind mount
// mounted there, and for a link into the tmpfs, followed or not; by /proc also from a thread of a
// process whose main thread has ended; and neither gives one for a file that is no longer the one
// statx showed. The mounts need root; skipped otherwise.
#include "maint_helpers.h"
#include "mounted_image.h"

#include "tests/support/ChildDeadline.h"
#include "vornapi/changes/mount_id.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

// What statx shows of `path` with `flags`, its mount id among it; nullopt where this kernel gives
// none, so that there is nothing to compare with.
std::optional<struct statx> statxWithMountId(const fs::path &path, int flags) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_INO | STATX_MNT_ID, &status) != 0 ||
        (status.stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return status;
}

class MountIdTest : public EmptyDbTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount";
        EmptyDbTest::SetUp();
        if (!statxWithMountId(root(), 0))
            GTEST_SKIP() << "this kernel's statx gives no mount id to compare with";
        fs::create_directory(root() / "tmpfs");
        fs::create_directory(root() / "bound");
        fs::create_directory(root() / "source");
        tmpfs_.emplace("tmpfs", root() / "tmpfs", "mode=0755");
        ASSERT_EQ(tmpfs_->problem(), "");
        bind_.emplace(root() / "source", root() / "bound");
        ASSERT_EQ(bind_->problem(), "");
        vornapi_test::writeFile(root() / "file", "");
        vornapi_test::writeFile(root() / "tmpfs/file", "");
        fs::create_symlink(root() / "tmpfs/file", root() / "link");
    }
    void TearDown() override {
        bind_.reset();
        tmpfs_.reset();
        EmptyDbTest::TearDown();
    }

private:
    std::optional<MountedFileSystem> tmpfs_;
    std::optional<BindMount> bind_;
};

TEST_F(MountIdTest, EveryWayGivesStatxsId) {
    const struct {
        const char *name;
        int flags;
    } files[] = {
        {"", 0},          {"file", 0},         {"tmpfs", 0},
        {"tmpfs/file", 0}, {"bound", 0},       {"link", 0},
        {"link", AT_SYMLINK_NOFOLLOW},
    };
    int handles = 0;
    for (const auto &f : files) {
        const fs::path path = root() / f.name;
        SCOPED_TRACE(path.string() + ((f.flags & AT_SYMLINK_NOFOLLOW) != 0 ? ", link kept" : ""));
        const std::optional<struct statx> seen = statxWithMountId(path, f.flags);
        ASSERT_TRUE(seen);
        // A file system that makes no handles (an overlay, say) gives no id that way.
        if (const std::optional<std::uint64_t> id =
                vornapi::mountIdByHandle(AT_FDCWD, path.c_str(), f.flags, *seen)) {
            EXPECT_EQ(*id, seen->stx_mnt_id);
            ++handles;
        }
        EXPECT_EQ(vornapi::mountIdByDescriptor(AT_FDCWD, path.c_str(), f.flags, *seen),
                  std::optional<std::uint64_t>(seen->stx_mnt_id));
        EXPECT_EQ(vornapi::mountIdWithoutStatx(AT_FDCWD, path.c_str(), f.flags, *seen),
                  std::optional<std::uint64_t>(seen->stx_mnt_id));
    }
    // A tmpfs makes handles.
    EXPECT_GE(handles, 2);
    // The rows tell mounts apart: the link and the file it leads to lie in two.
    EXPECT_NE(statxWithMountId(root() / "link", 0)->stx_mnt_id,
              statxWithMountId(root() / "link", AT_SYMLINK_NOFOLLOW)->stx_mnt_id);
    EXPECT_NE(statxWithMountId(root() / "bound", 0)->stx_mnt_id,
              statxWithMountId(root(), 0)->stx_mnt_id);

    // A folder open as a descriptor, looked at itself.
    const int folder = ::open((root() / "tmpfs").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const std::optional<struct statx> seen = statxWithMountId(root() / "tmpfs", 0);
    EXPECT_EQ(vornapi::mountIdByHandle(folder, "", AT_EMPTY_PATH, *seen),
              std::optional<std::uint64_t>(seen->stx_mnt_id));
    EXPECT_EQ(vornapi::mountIdByDescriptor(folder, "", AT_EMPTY_PATH, *seen),
              std::optional<std::uint64_t>(seen->stx_mnt_id));
    ::close(folder);
}

// Another file in the name's place since statx looked gives no id by /proc: not the id of a file
// that was not seen.
TEST_F(MountIdTest, DescriptorWayGivesNoIdForAnotherFile) {
    const std::optional<struct statx> seen = statxWithMountId(root() / "file", 0);
    ASSERT_TRUE(seen);
    // Made before the file goes, so that it cannot take the file's inode number.
    fs::create_directory(root() / "other");
    fs::remove(root() / "file");
    fs::rename(root() / "other", root() / "file");
    EXPECT_EQ(vornapi::mountIdByDescriptor(AT_FDCWD, (root() / "file").c_str(), 0, *seen),
              std::nullopt);
}

// A folder on the path swapped, since statx looked, for one that another mount covers gives no id
// by a file handle either: the name leads into that mount now, and its id is not the seen file's.
TEST_F(MountIdTest, HandleWayGivesNoIdForAnotherFile) {
    const fs::path path = root() / "way/file";
    fs::create_directory(root() / "way");
    vornapi_test::writeFile(path, "");
    const std::optional<struct statx> seen = statxWithMountId(path, 0);
    ASSERT_TRUE(seen);
    fs::rename(root() / "way", root() / "gone");
    fs::create_directory(root() / "way");
    const MountedFileSystem swapped("tmpfs", root() / "way", "mode=0755");
    ASSERT_EQ(swapped.problem(), "");
    vornapi_test::writeFile(path, "");
    ASSERT_NE(statxWithMountId(path, 0)->stx_mnt_id, seen->stx_mnt_id);
    EXPECT_EQ(vornapi::mountIdByHandle(AT_FDCWD, path.c_str(), 0, *seen), std::nullopt);
    EXPECT_EQ(vornapi::mountIdWithoutStatx(AT_FDCWD, path.c_str(), 0, *seen), std::nullopt);
}

// /proc shows no descriptors in the folder of a process whose main thread has ended; the thread
// that asks still finds its own.
TEST_F(MountIdTest, DescriptorWayServesOnceTheMainThreadHasEnded) {
    const std::optional<struct statx> seen = statxWithMountId(root() / "tmpfs", 0);
    ASSERT_TRUE(seen);
    const pid_t child = ::fork();
    if (child == 0) {
        std::thread([&] {
            // The main thread ends first: this one waits until the process shows it ended.
            const std::string leader = "/proc/self/task/" + std::to_string(::getpid()) + "/stat";
            for (;;) {
                const std::string line = vornapi_test::readFile(leader);
                const std::size_t paren = line.rfind(')');
                if (paren != std::string::npos && line.compare(paren, 3, ") Z") == 0)
                    break;
                std::this_thread::yield();
            }
            const std::optional<std::uint64_t> id = vornapi::mountIdByDescriptor(
                AT_FDCWD, (root() / "tmpfs").c_str(), 0, *seen);
            ::_exit(id == std::optional<std::uint64_t>(seen->stx_mnt_id) ? 0 : 1);
        }).detach();
        ::syscall(SYS_exit, 0);
    }
    const std::optional<int> status = testing_support::waitWithin(child, std::chrono::seconds(20));
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

} // namespace
