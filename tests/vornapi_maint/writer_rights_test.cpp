// What a change note's writers may remove, judged from modes alone: the root's mode shows
// whether the note's owner belongs to the root's group, the note's mode who else may have written
// it, a folder's mode what they may do in it.
// Each case is judged by a process acting as another user than the writer (unless the case is
// the writer itself), so the kernel's judgement of the acting user never stands in for the
// writer's. Needs root, to act as another user and to give the root to the writer.
#include "maint_helpers.h"

#include "tests/support/ProcessRunner.h"
#include "vornapi/changes/writer_rights.h"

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
    // The note's mode; its group is the root's.
    mode_t noteMode = 0644;
    // The folder carries an access list.
    bool folderAccessList = false;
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
        // Notes others may write: the least of their possible writers.
        {"a group-writable note: a folder of its group that the group may write", 0770, false,
         false, Writer::Other, false, Group::Roots, 0770, false, true, 0664},
        {"a group-writable note: the owner's folder its group may not write", 0770, false, false,
         Writer::Other, true, Group::Roots, 0750, false, false, 0664},
        {"a group-writable note: another group's folder that everyone may write", 0770, false,
         false, Writer::Other, false, Group::Another, 0777, false, true, 0664},
        {"a group-writable note: another group's folder only its group may write", 0770, false,
         false, Writer::Other, false, Group::Another, 0770, false, false, 0664},
        {"a group-writable note: the owner's entry in a sticky folder", 0770, false, false,
         Writer::Other, false, Group::Another, 01777, true, false, 0664},
        {"a group-writable note of the superuser's", 0770, false, false, Writer::Superuser, false,
         Group::Another, 0, false, false, 0664},
        {"a group-writable note of the acting user's", 0770, false, false, Writer::ActingUser,
         false, Group::Another, 0, false, false, 0664},
        {"a note everyone may write: a folder only its group may write", 0770, false, false,
         Writer::Other, false, Group::Roots, 0770, false, false, 0646},
        {"a note everyone may write: a folder everyone may write", 0770, false, false,
         Writer::Other, false, Group::Roots, 0777, false, true, 0646},
        // Access lists, which may grant or deny more than a mode shows.
        {"a folder with an access list: another's note", 0770, false, false, Writer::Other, true,
         Group::Another, 0700, false, false, 0644, true},
        {"a folder with an access list: the acting user's note", 0770, false, false,
         Writer::ActingUser, true, Group::Another, 0700, false, true, 0644, true},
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
        const fs::path folderPath = dir.path() / "folder";
        fs::create_directory(folderPath);
        if (c.folderAccessList && !vornapi_maint_test::grantUser(folderPath, kOther, 7)) {
            GTEST_SKIP() << "this file system keeps no access lists";
        }
        struct stat note {};
        note.st_mode = S_IFREG | c.noteMode;
        note.st_uid = writer;
        note.st_gid = rootStatus.st_gid;
        struct stat folder {};
        folder.st_mode = S_IFDIR | c.folderMode;
        folder.st_uid = c.writersFolder ? writer : kOther;
        folder.st_gid = c.folderGroup == Group::Roots ? rootStatus.st_gid : rootStatus.st_gid + 1;
        struct stat entry {};
        entry.st_mode = S_IFREG | 0644;
        entry.st_uid = c.writersEntry ? writer : kOther;

        const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(rootFd, 0);
        const int folderFd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd, 0);
        bool answer = false;
        EXPECT_TRUE(judgedAsActingUser(
            [&] { return vornapi::WriterRights(note, rootFd).mayRemove(folderFd, folder, entry); },
            answer));
        ::close(folderFd);
        ::close(rootFd);
        EXPECT_EQ(answer, c.mayRemove);
    }
}

// A folder whose access list cannot be read counts as one that carries one: what cannot be
// judged is not acted on.
TEST(WriterRights, AnAccessListThatCannotBeToldIsOne) {
    EXPECT_TRUE(vornapi::carriesAccessList(-1));
    const testing_support::TempDir dir;
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_FALSE(vornapi::carriesAccessList(folder));
    ::close(folder);
}

} // namespace
