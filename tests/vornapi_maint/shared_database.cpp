/*
 * Runs database calls in child processes under other user ids, some of them killed part way, on a
 * tree whose owner, group and modes are set here, which needs root. The fixture builds a small
 * database once and keeps a copy of it in a scratch folder beside the root; restore puts that copy
 * back and shares it again. The kill sweep counts the changes of one whole run, then repeats the
 * call from a prepared state, killing it one change later each time.
 */
#include "shared_database.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vornapi_maint_test {

namespace fs = std::filesystem;

void becomeUser(uid_t user, mode_t umask) {
    // The user id goes last: once root is given up, the groups could no longer be set. A failure
    // exits, so that the call never runs as root by mistake.
    if (::setgroups(1, &kGroup) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
        ::_exit(126);
    ::umask(umask);
}

// The call's result travels as an exit status, which keeps its low eight bits: a -1 from the call
// arrives as 255, while -1 here means that the child could not be started or waited for, or did
// not exit by itself.
int runAs(uid_t user, const std::function<int()> &call) {
    const pid_t child = ::fork();
    if (child == 0) {
        becomeUser(user);
        ::_exit(call());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void own(const fs::path &path, uid_t user, gid_t group, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path;
    // The mode comes after the owner, since a change of owner can clear set-ID bits; chmod also
    // ignores the umask.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

void makeTree(const fs::path &folder, uid_t user, mode_t folderMode,
              const std::vector<std::string> &files) {
    fs::create_directories(folder);
    own(folder, user, kGroup, folderMode);
    for (const std::string &name : files) {
        vornapi_test::writeFile(folder / name, user == kOwner ? "the owner's\n" : "a member's\n");
        own(folder / name, user, kGroup, 0664);
    }
}

int killedAfter(uid_t user, const std::function<int()> &call, int stop, int &changes) {
    return testing_support::traceChanges(
        [user, &call] {
            becomeUser(user);
            return call();
        },
        [stop, &changes](pid_t child, int change, const char *) {
            changes = change;
            if (change == stop)
                ::kill(child, SIGKILL);
        });
}

// False only when tracing is forbidden; other failures are recorded and return true. With 5
// changes counted, prepare runs 6 times and the kills fall after changes 1 to 5.
bool sweepKills(const fs::path &root, uid_t user, const std::function<int()> &call,
                const std::function<void()> &prepare,
                const std::function<void(bool landed, const DatabaseState &before,
                                         const DatabaseState &after)> &check) {
    // Each call of prepare must give the same state, as the states before and after are read once
    // and serve every step.
    prepare();
    const DatabaseState before = databaseState(root);
    int changes = 0;
    const int clean = killedAfter(user, call, 0, changes);
    if (clean == testing_support::kTracingForbidden)
        return false;
    const DatabaseState after = databaseState(root);
    if (!WIFEXITED(clean) || WEXITSTATUS(clean) != 0 || changes <= 2) {
        ADD_FAILURE() << "the whole change: wait status " << clean << " after " << changes
                      << " changes";
        return true;
    }
    for (int stop = 1; stop <= changes; ++stop) {
        SCOPED_TRACE("SIGKILL after change " + std::to_string(stop));
        prepare();
        int reached = 0;
        const int status = killedAfter(user, call, stop, reached);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "not killed: wait status " << status;
            return true;
        }
        // Once the structure file shows it, the change is finished, else undone.
        check(vornapi_test::readFile(root / "vorndbstruct") == after.at("vorndbstruct"), before,
              after);
    }
    return true;
}

std::vector<std::string> takeNotes(const fs::path &root, const fs::path &away) {
    fs::create_directories(away);
    std::vector<std::string> taken;
    for (const auto &entry : fs::directory_iterator(root))
        if (entry.path().filename().string().rfind(".orvane-db-note-", 0) == 0) {
            taken.push_back(entry.path().filename().string());
            fs::rename(entry.path(), away / taken.back());
        }
    return taken;
}

// Takes the names that takeNotes returned; a rename keeps each note's inode, which a copy would
// not.
void bringNotesBack(const std::vector<std::string> &notes, const fs::path &away,
                    const fs::path &root) {
    for (const std::string &note : notes)
        fs::rename(away / note, root / note);
}

void SharedDatabaseTest::SetUp() {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as other users";
    EmptyDbTest::SetUp();
    ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
    ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
    for (const char *model : {"m", "n"})
        ASSERT_EQ(vorn_basic_entry_model(model, "lib", "cls"), 0);
    ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
    scratch_ = root().parent_path() / (root().filename().string() + "_scratch");
    fs::create_directory(scratch_);
    ASSERT_EQ(::chmod(scratch_.c_str(), 0755), 0);
    // Copied before sharing, so the copy lacks the owners and modes that share sets.
    fs::copy(root(), scratch_ / "pristine", fs::copy_options::recursive);
    share(false);
    if (runAs(kMember, [this] { return ::access(root().c_str(), W_OK | X_OK); }) != 0)
        GTEST_SKIP() << "other users cannot reach " << root();
}

// Also runs after a skipped SetUp, hence the checks for what was never made.
void SharedDatabaseTest::TearDown() {
    if (!scratch_.empty())
        fs::remove_all(scratch_);
    if (!root().empty())
        EmptyDbTest::TearDown();
}

void SharedDatabaseTest::restore(bool sticky) const {
    for (const auto &entry : fs::directory_iterator(root()))
        fs::remove_all(entry.path());
    fs::copy(scratch_ / "pristine", root(), fs::copy_options::recursive);
    share(sticky);
}

// Emptied at each call; only its owner and root may write in it.
fs::path SharedDatabaseTest::outside() const {
    const fs::path folder = scratch_ / "outside";
    fs::remove_all(folder);
    fs::create_directory(folder);
    own(folder, kOwner, kOwner, 0755);
    return folder;
}

void SharedDatabaseTest::share(bool sticky) const {
    vornapi_test::writeFile(root() / "vorndb.lock", "");
    for (const auto &entry : fs::recursive_directory_iterator(root()))
        own(entry.path(), kOwner, kGroup, entry.is_directory() ? 02775 : 0664);
    // Has to follow the loop, which gave the lock file 0664 like the others.
    own(root() / "vorndb.lock", kOwner, kGroup, 0660);
    // The iterator leaves out the root itself. Sticky adds 01000 to 02775, giving 03775: a member
    // can then remove or rename only entries of their own there.
    own(root(), kOwner, kGroup, sticky ? 03775 : 02775);
}

} // namespace vornapi_maint_test
