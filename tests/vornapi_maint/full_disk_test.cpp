// A removal whose note the root cannot take does not begin: on a full file system (an ext4
// image with no reserved blocks, filled to leave exactly the blocks the new structure file
// needs) it fails with 17 and changes nothing, and no temporary stays. Were it to go on without
// its note, a kill half way would leave the entry unlisted and half removed with nothing to
// tell the next change what to finish. The database is shared by a group as in the guide, on an
// image mounted over its root; needs root, mkfs.ext4 and a loop device, skipped otherwise.
#include "mounted_image.h"
#include "shared_database.h"

#include "vornapi/vornapi.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

class FullDiskTest : public SharedDatabaseTest {
protected:
    void SetUp() override {
        SharedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        image_.emplace(root().parent_path() / (root().filename().string() + ".img"), root(),
                       std::vector<std::string>{"-m", "0"});
        if (!image_->problem().empty())
            GTEST_SKIP() << "no ext4 image can be mounted here: " << image_->problem();
    }
    void TearDown() override {
        image_.reset();
        SharedDatabaseTest::TearDown();
    }

private:
    std::optional<MountedExt4Image> image_;
};

// The blocks a write may still take on the file system that holds `path`.
unsigned long freeBlocks(const fs::path &path) {
    struct statvfs status {};
    return ::statvfs(path.c_str(), &status) == 0 ? status.f_bavail : 0;
}

// Fills the file system with the file `filler` until exactly `blocks` blocks are left; whether
// that came out.
bool fillLeaving(const fs::path &filler, unsigned long blocks) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct statvfs status {};
    ::fstatvfs(fd, &status);
    const std::string chunk(status.f_bsize, 'x');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::fsync(fd);
    for (off_t size = ::lseek(fd, 0, SEEK_END); freeBlocks(filler) < blocks && size > 0;) {
        size = size > static_cast<off_t>(status.f_bsize) ? size - status.f_bsize : 0;
        ::ftruncate(fd, size);
        ::fsync(fd);
    }
    ::close(fd);
    return freeBlocks(filler) == blocks;
}

// The blocks the structure file takes.
unsigned long blocksOf(const fs::path &file) {
    struct statvfs fileSystem {};
    struct stat status {};
    if (::statvfs(file.c_str(), &fileSystem) != 0 || ::stat(file.c_str(), &status) != 0)
        return 0;
    const auto size = static_cast<unsigned long>(status.st_size);
    return (size + fileSystem.f_bsize - 1) / fileSystem.f_bsize;
}

TEST_F(FullDiskTest, RemovalWhoseNoteCannotBeWrittenChangesNothing) {
    const struct {
        const char *name;
        std::function<int()> removal;
    } removals[] = {
        {"a class", [] { return vorn_basic_delete_class("cls", "lib"); }},
        {"a library", [] { return vorn_basic_delete_library("lib"); }},
        {"a model", [] { return vorn_basic_delete_model("m", "lib", "cls"); }},
    };
    const fs::path filler = root() / "filler";
    for (const auto &r : removals) {
        SCOPED_TRACE(r.name);
        restore(false);
        const DatabaseState before = databaseState(root());
        // The new structure file is no longer than the one in place, and takes as many blocks.
        ASSERT_TRUE(fillLeaving(filler, blocksOf(root() / "vorndbstruct")));
        EXPECT_EQ(runAs(kMember, r.removal), VORN_E_CANT_WRITE);
        fs::remove(filler);
        EXPECT_EQ(databaseState(root()), before);
        EXPECT_EQ(databaseLeftovers(root()), "");
        // With room for its note, the same removal goes through.
        EXPECT_EQ(runAs(kMember, r.removal), VORN_OK);
    }
}

} // namespace
