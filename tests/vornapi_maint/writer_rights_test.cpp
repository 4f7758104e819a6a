// What a change note's writer may remove, judged from modes alone: the root's mode shows
// whether the writer belongs to the root's group, a folder's mode what the writer may do in it.
// Each case is judged by a process acting as another user than the writer (unless the case is
// the writer itself), so the kernel's judgement of the acting user never stands in for the
// writer's. Needs root, to act as another user and to give the root to the writer.
#include "maint_helpers.h"

#include "tests/support/ProcessRunner.h"
#include "vornapi/writer_rights.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kWriter = 4301;
constexpr uid_t kOther = 4302;
constexpr uid_t kActing = 4303;

enum class Writer { Other, Superuser, ActingUser };
enum class Group { Roots, Another };

struct RightsCase {
    const char *name;
    mode_t rootMode;
    // The root carries an access list that lets the writer in.
    bool rootAccessList;
    // The writer owns the root.
    bool writerOwnsRoot;
    Writer writer;
    // The folder the entry is removed from: its owner is the writer or another user.
    bool writersFolder;
    Group folderGroup;
    mode_t folderMode;
    bool writersEntry;
    bool mayRemove;
};

// Runs check in a child acting as kActing; its answer, or a failure.
testing::AssertionResult judgedAsActingUser(const std::function<bool()> &check, bool &answer) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kActing) != 0 || ::setuid(kActing) != 0)
            ::_exit(2);
        ::_exit(check() ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1)
        return testing::AssertionFailure() << "the judging child failed: " << status;
    answer = WEXITSTATUS(status) == 1;
    return testing::AssertionSuccess();
}

TEST(WriterRights, JudgedByTheRootsAndTheFoldersModes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as other users";
    const RightsCase cases[] = {
        // Whose folder.
        {"the writer's own folder: its owner bits", 0770, false, false, Writer::Other, true,
         Group::Another, 0700, false, true},
        {"the writer's own folder that it may write but not search", 0770, false, false,
         Writer::Other, true, Group::Another, 0600, false, false},
        {"the writer's own folder that it may search but not write", 0770, false, false,
         Writer::Other, true, Group::Another, 0500, false, false},
        {"a folder of the root's group that the group may write", 0770, false, false, Writer::Other,
         false, Group::Roots, 0770, false, true},
        {"a folder of the root's group that only others may write", 0770, false, false,
         Writer::Other, false, Group::Roots, 0707, false, false},
        {"another group's folder that everyone may write", 0770, false, false, Writer::Other, false,
         Group::Another, 0777, false, true},
        {"another group's folder that only others may write", 0770, false, false, Writer::Other,
         false, Group::Another, 0707, false, false},
        // What the root shows of the writer.
        {"a root others may write shows no group", 0777, false, false, Writer::Other, false,
         Group::Roots, 0770, false, false},
        {"a root its group may not write shows no group", 0750, false, false, Writer::Other, false,
         Group::Roots, 0770, false, false},
        {"a root whose access list lets the writer in shows no group", 0770, true, false,
         Writer::Other, false, Group::Roots, 0770, false, false},
        {"the root's owner belongs to the root's group", 0770, false, true, Writer::Other, false,
         Group::Roots, 0770, false, true},
        // Sticky folders.
        {"a sticky folder: the writer's own entry", 0770, false, false, Writer::Other, false,
         Group::Another, 01777, true, true},
        {"a sticky folder: another's entry", 0770, false, false, Writer::Other, false,
         Group::Another, 01777, false, false},
        {"a sticky folder of the writer's: another's entry", 0770, false, false, Writer::Other,
         true, Group::Another, 01700, false, true},
        // Whom the kernel judges.
        {"a note of the superuser's", 0770, false, false, Writer::Superuser, false, Group::Another,
         0, false, true},
        {"a note of the acting user's", 0770, false, false, Writer::ActingUser, false,
         Group::Another, 0, false, true},
    };
    for (const RightsCase &c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::TempDir dir;
        const fs::path root = dir.path() / "root";
        fs::create_directory(root);
        ASSERT_EQ(::chmod(root.c_str(), c.rootMode), 0);
        if (c.writerOwnsRoot) {
            ASSERT_EQ(::chown(root.c_str(), kWriter, static_cast<gid_t>(-1)), 0);
        }
        if (c.rootAccessList && !vornapi_maint_test::grantUser(root, kWriter, 7)) {
            GTEST_SKIP() << "this file system keeps no access lists";
        }
        struct stat rootStatus {};
        ASSERT_EQ(::stat(root.c_str(), &rootStatus), 0);
        const uid_t writer = c.writer == Writer::Superuser    ? 0
                             : c.writer == Writer::ActingUser ? kActing
                                                              : kWriter;
        struct stat folder {};
        folder.st_mode = S_IFDIR | c.folderMode;
        folder.st_uid = c.writersFolder ? writer : kOther;
        folder.st_gid = c.folderGroup == Group::Roots ? rootStatus.st_gid : rootStatus.st_gid + 1;
        struct stat entry {};
        entry.st_mode = S_IFREG | 0644;
        entry.st_uid = c.writersEntry ? writer : kOther;

        const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(rootFd, 0);
        bool answer = false;
        EXPECT_TRUE(judgedAsActingUser(
            [&] { return vornapi::WriterRights(writer, rootFd).mayRemove(folder, entry); },
            answer));
        ::close(rootFd);
        EXPECT_EQ(answer, c.mayRemove);
    }
}

} // namespace
