/*
 * Builds a small library database on a disk mounted over the test's root and runs changes to it in
 * child processes, one kind of which can be killed part way. setUpOn carries the empty database's
 * files onto the disk, points VORNROOT at their folder there and fills it through the API. The
 * disk's blocks are then kept as the pristine copy.
 */
#include "disk_database.h"

#include "tests/support/FileSystemChanges.h"

#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace vornapi_maint_test {

namespace fs = std::filesystem;

void DiskDatabaseTest::setUpOn(DiskFileSystem fileSystem, const char *name) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system";
    EmptyDbTest::SetUp();
    // Read before the mount, which hides whatever the root held until then.
    const std::map<std::string, std::string> emptyFiles = databaseState(root());
    disk_.emplace(imageFolder(root().parent_path()) / (root().filename().string() + ".img"), root(),
                  fileSystem);
    if (!disk_->problem().empty())
        GTEST_SKIP() << "no " << name << " disk can be mounted here: " << disk_->problem();
    fs::create_directory(database());
    for (const auto &[file, text] : emptyFiles)
        vornapi_test::writeFile(database() / file, text);
    vornapi_test::setEnv("VORNROOT", database().string());
    enterDiskDatabaseEntries();
    // A failed ASSERT in enterDiskDatabaseEntries returns from that function only, so a
    // half-filled database has to be caught here.
    if (!HasFatalFailure())
        keepAsPristine();
}

void enterDiskDatabaseEntries() {
    ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
    for (const char *cls : {"cls", "other"})
        ASSERT_EQ(vorn_basic_entry_class(cls, "lib"), 0);
    for (const char *model : {"m", "n"})
        ASSERT_EQ(vorn_basic_entry_model(model, "lib", "cls"), 0);
    ASSERT_EQ(vorn_basic_entry_model("o", "lib", "other"), 0);
    ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
}

void DiskDatabaseTest::keepAsPristine() {
    const int disk = ::open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(disk, 0);
    // Changes may still sit in the kernel's cache; without this the blocks taken below could lack
    // them.
    EXPECT_EQ(::syncfs(disk), 0);
    ::close(disk);
    pristine_ = disk_->blocks();
}

void DiskDatabaseTest::TearDown() {
    // The mount lies over the root, so it goes before the base class's tear-down.
    disk_.reset();
    EmptyDbTest::TearDown();
}

std::optional<bool> killedAfterCall(const std::function<int()> &call, const std::string &which) {
    const int status =
        testing_support::traceChanges(call, [&which](pid_t child, int, const char *made) {
            if (which == made)
                ::kill(child, SIGKILL);
        });
    if (status == testing_support::kTracingForbidden)
        return std::nullopt;
    // A call that ends without making the change `which` gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int nextChange() {
    // The child leaves by _exit, so exit handlers and output buffers copied from the test program
    // do not run twice.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(vorn_basic_entry_design_lang("vhdl"));
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void syncFolder(const fs::path &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << folder;
    EXPECT_EQ(::fsync(fd), 0);
    ::close(fd);
}

} // namespace vornapi_maint_test
