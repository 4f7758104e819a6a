// Change notes on a file system that keeps no birth time (ext4 made with 128-byte inodes, as
// ext3-era file systems are, or a ramfs), where a freed inode number comes back with the next
// folder made.
// There a note binds a file by the inode's generation number, which a reused inode does not
// carry, where the file system lets no one set it (ext4 with metadata checksums); elsewhere it
// cannot be bound, and is not obeyed. The database is shared by a group as in the guide, on an
// image mounted over its root; needs root, mkfs.ext4 and a loop device, skipped otherwise.
#include "mounted_image.h"
#include "shared_database.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <optional>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

// A file system without birth times, and whether an inode's owner may set its generation.
struct Birthless {
    const char *name;
    std::vector<std::string> mkfsOptions;
    bool ownerSetsGenerations;
};

void PrintTo(const Birthless &birthless, std::ostream *out) { *out << birthless.name; }

class BirthlessDatabaseTest : public SharedDatabaseTest,
                              public testing::WithParamInterface<Birthless> {
protected:
    void SetUp() override {
        SharedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        image_.emplace(root().parent_path() / (root().filename().string() + ".img"), root(),
                       GetParam().mkfsOptions);
        if (!image_->problem().empty())
            GTEST_SKIP() << "no ext4 image can be mounted here: " << image_->problem();
        struct statx status {};
        ASSERT_EQ(::statx(AT_FDCWD, root().c_str(), 0, STATX_BTIME, &status), 0);
        if ((status.stx_mask & STATX_BTIME) != 0)
            GTEST_SKIP() << "this system keeps birth times on 128-byte inodes";
        restore(false);
    }
    void TearDown() override {
        image_.reset();
        SharedDatabaseTest::TearDown();
    }

private:
    std::optional<MountedExt4Image> image_;
};

// The note's `entry` line: the inode number and, where it names one, the generation.
struct EntryLine {
    ino_t inode = 0;
    std::optional<unsigned long> generation;
};

EntryLine entryLine(const fs::path &note) {
    static const std::regex line(R"(\nentry [0-9]+:[0-9]+ ([0-9]+) [^ \n]+( ([0-9]+))?\n)");
    const std::string text = vornapi_test::readFile(note);
    std::smatch parts;
    EntryLine found;
    if (std::regex_search(text, parts, line)) {
        found.inode = std::stoull(parts[1].str());
        if (parts[3].matched)
            found.generation = std::stoul(parts[3].str());
    }
    return found;
}

// The database's one note; empty when there is none or more.
fs::path onlyNote(const fs::path &root) {
    fs::path note;
    int notes = 0;
    for (const auto &entry : fs::directory_iterator(root))
        if (entry.path().filename().string().rfind(".orvane-db-note-", 0) == 0) {
            note = entry.path();
            ++notes;
        }
    return notes == 1 ? note : fs::path();
}

// Whether a file under the root has the inode number.
bool numberInUse(const fs::path &root, ino_t inode) {
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && status.st_ino == inode)
            return true;
    }
    return false;
}

// As the member: folders made in lib until one takes the inode number of the note's entry (and,
// where the file system lets the member, its generation), named lib/cls, and the owner's class
// lib/other moved into it. 0 once made so.
int remakeEntry(const fs::path &root, const EntryLine &entry) {
    for (int tries = 0; tries < 64; ++tries) {
        const fs::path made = root / "lib" / ("made" + std::to_string(tries));
        struct stat status {};
        if (::mkdir(made.c_str(), 02775) != 0 || ::stat(made.c_str(), &status) != 0)
            return 2;
        if (status.st_ino != entry.inode)
            continue;
        if (entry.generation) {
            const int folder = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            long generation = static_cast<long>(*entry.generation);
            ::ioctl(folder, FS_IOC_SETVERSION, &generation);
            ::close(folder);
        }
        const bool named =
            ::rename(made.c_str(), (root / "lib/cls").c_str()) == 0 &&
            ::rename((root / "lib/other").c_str(), (root / "lib/cls/other").c_str()) == 0;
        return named ? 0 : 3;
    }
    return 1;
}

// The owner's class removal, completed or killed once the class is gone, whose note names the
// class's inode number; the member remakes that number as lib/cls and moves the owner's other
// class, group-writable, into it. The owner's next change, which makes a language, removes
// nothing of the owner's.
TEST_P(BirthlessDatabaseTest, NoteBindsNoReusedInodeNumber) {
    const auto deleteClass = [] { return vorn_basic_delete_class("cls", "lib"); };
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the removal killed once the class is gone"
                            : "the removal completed");
        restore(false);
        ASSERT_EQ(runAs(kOwner, [] { return vorn_basic_entry_class("other", "lib"); }), 0);
        own(root() / "lib/other", kOwner, kGroup, 02775);
        makeTree(root() / "lib/other/private", kOwner, 0700, {"secret"});
        const fs::path held = root() / "held";
        fs::path note;
        // Read as soon as the note is taken: a change that ended empties its note.
        EntryLine entry;
        const int status = testing_support::traceChanges(
            [&] {
                becomeUser(kOwner);
                return deleteClass();
            },
            [&](pid_t child, int, const char *call) {
                if (killed && !fs::exists(root() / "lib/cls"))
                    ::kill(child, SIGKILL);
                // The completed change's note, taken by the member as soon as it is written.
                if (!killed && note.empty() && std::string(call) == "rename") {
                    note = onlyNote(root());
                    if (!note.empty()) {
                        fs::rename(note, held);
                        entry = entryLine(held);
                    }
                }
            });
        if (status == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            note = onlyNote(root());
            ASSERT_FALSE(note.empty());
            fs::rename(note, held);
            entry = entryLine(held);
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        ASSERT_FALSE(fs::exists(root() / "lib/cls"));
        ASSERT_NE(entry.inode, 0u);
        // A file the change made afterwards may hold the number: then no folder can take it.
        const bool remade = !numberInUse(root(), entry.inode);
        if (remade) {
            ASSERT_EQ(runAs(kMember, [&] { return remakeEntry(root(), entry); }), 0);
        }
        fs::rename(held, note);

        EXPECT_EQ(runAs(kOwner, [] { return vorn_basic_entry_design_lang("Verilog"); }), 0);
        EXPECT_TRUE(
            fs::exists(root() / (remade ? "lib/cls/other" : "lib/other") / "private/secret"));
    }
}

// A member's change killed at each of its steps is finished or undone by another member's next
// change where generation numbers last. Where an inode's owner may set them, a note that binds
// nothing stays while its entry stands half changed; finished by hand as the guide says (the
// folder or model file its first line names removed), it goes with the next change.
TEST_P(BirthlessDatabaseTest, KilledChangeIsFinishedOrLeftToBeFinishedByHand) {
    const struct {
        const char *name;
        std::function<int()> call;
    } changes[] = {
        {"class removal", [] { return vorn_basic_delete_class("cls", "lib"); }},
        {"model entry", [] { return vorn_basic_entry_model("new", "lib", "cls"); }},
    };
    // A change that fails after the recovery, so that it changes nothing itself.
    const auto next = [] { return vorn_basic_entry_design_lang("vhdl"); };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        int finishedByHand = 0;
        const auto check = [&](bool landed, const DatabaseState &before,
                               const DatabaseState &after) {
            EXPECT_EQ(runAs(kOtherMember, next), VORN_E_LANG_EXISTS);
            if (GetParam().ownerSetsGenerations) {
                for (const auto &entry : fs::directory_iterator(root()))
                    if (entry.path().filename().string().rfind(".orvane-db-note-", 0) == 0) {
                        const std::string text = vornapi_test::readFile(entry.path());
                        const std::string first = text.substr(0, text.find('\n'));
                        fs::remove_all(root() / first.substr(first.find(' ') + 1));
                        ++finishedByHand;
                    }
                EXPECT_EQ(runAs(kOtherMember, next), VORN_E_LANG_EXISTS);
            }
            EXPECT_EQ(databaseState(root()), landed ? after : before);
            EXPECT_EQ(databaseLeftovers(root()), "");
        };
        if (!sweepKills(
                root(), kMember, c.call, [this] { restore(false); }, check))
            GTEST_SKIP() << "this system lets no process trace its child";
        EXPECT_EQ(finishedByHand > 0, GetParam().ownerSetsGenerations);
    }
}

// On a ramfs, which keeps neither birth times nor generation numbers, a note names every file by
// device and inode alone, and binds none: a number freed there may come back with a file that is
// no part of the change. A member's change killed half way leaves its note, and its entry half
// changed, to be finished by hand.
class InodeAloneDatabaseTest : public SharedDatabaseTest {
protected:
    void SetUp() override {
        SharedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ramfs_.emplace("ramfs", root(), "mode=0755");
        if (!ramfs_->problem().empty())
            GTEST_SKIP() << ramfs_->problem();
        struct statx status {};
        ASSERT_EQ(::statx(AT_FDCWD, root().c_str(), 0, STATX_BTIME, &status), 0);
        if ((status.stx_mask & STATX_BTIME) != 0)
            GTEST_SKIP() << "this system keeps birth times on a ramfs";
    }
    void TearDown() override {
        ramfs_.reset();
        SharedDatabaseTest::TearDown();
    }

private:
    std::optional<MountedFileSystem> ramfs_;
};

TEST_F(InodeAloneDatabaseTest, NoteNamingFilesByInodeAloneBindsNothing) {
    const struct {
        const char *name;
        std::function<int()> call;
        // The change after which it is killed, and the entry it leaves half changed.
        const char *killedAfter;
        const char *entry;
    } changes[] = {
        {"a class entry", [] { return vorn_basic_entry_class("newcls", "lib"); }, "mkdir",
         "lib/newcls"},
        {"a class removal", [] { return vorn_basic_delete_class("cls", "lib"); }, "rename",
         "lib/cls"},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        restore(false);
        const int status = testing_support::traceChanges(
            [&c] {
                becomeUser(kMember);
                return c.call();
            },
            [&c](pid_t child, int, const char *change) {
                if (std::string(change) == c.killedAfter)
                    ::kill(child, SIGKILL);
            });
        if (status == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const fs::path note = onlyNote(root());
        ASSERT_FALSE(note.empty());
        ASSERT_NE(vornapi_test::readFile(note).find(" -\n"), std::string::npos);

        EXPECT_EQ(runAs(kOtherMember, [] { return vorn_basic_entry_design_lang("Verilog"); }),
                  VORN_OK);
        EXPECT_TRUE(fs::is_directory(root() / c.entry));
        EXPECT_EQ(databaseLeftovers(root()), note.filename().string() + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Ext4With128ByteInodes, BirthlessDatabaseTest,
                         testing::Values(Birthless{"metadata_checksums", {"-I", "128"}, false},
                                         Birthless{"no_metadata_checksums",
                                                   {"-I", "128", "-O", "^metadata_csum"},
                                                   true}),
                         [](const testing::TestParamInfo<Birthless> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
