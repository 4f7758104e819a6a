// Writers in several processes at once: each holds the database's lock across its read,
// change and rename, so every entry lands; readers never wait for the lock. A writer stopped
// by a signal in the middle of an entry changes nothing.
#include "maint_helpers.h"

#include "vornapi/vornapi.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vornapi_maint_test;

namespace {

int collectModel(const char *path, void *user) {
    static_cast<std::set<std::string> *>(user)->insert(path);
    return 1;
}

// The models the structure file lists, as library/class/model.
std::set<std::string> listedModels() {
    std::set<std::string> models;
    EXPECT_EQ(vorn_basic_list_models(collectModel, &models), 0);
    return models;
}

// Enters count models named prefix0, prefix1, ... into lib/cls in a child process; its exit
// status is the number of entries that failed. The child first closes its copy of
// parentLock, a lock the parent holds, which it would otherwise hold too.
pid_t enterInChild(const std::string &prefix, int count, int parentLock = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (parentLock >= 0)
            ::close(parentLock);
        int failed = 0;
        for (int i = 0; i < count; ++i)
            failed +=
                vorn_basic_entry_model((prefix + std::to_string(i)).c_str(), "lib", "cls") != 0;
        ::_exit(failed);
    }
    return pid;
}

// Waits until `writer` is queued for a file lock (a "->" line of /proc/locks names it): true;
// false when it ended instead, its wait status in `status`.
bool queuedForALock(pid_t writer, int &status) {
    const std::string owner = " " + std::to_string(writer) + " ";
    for (;;) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
            if (line.find(" -> ") != std::string::npos && line.find(owner) != std::string::npos)
                return true;
        if (::waitpid(writer, &status, WNOHANG) == writer)
            return false;
        std::this_thread::yield();
    }
}

int exitStatus(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using ConcurrentEntryTest = EmptyDbTest;

TEST_F(ConcurrentEntryTest, EveryModelOfEveryProcessIsListedAndNoneIsAnOrphan) {
    ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
    ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
    constexpr int kProcesses = 4;
    constexpr int kEntries = 50;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p)
        children.push_back(enterInChild("p" + std::to_string(p) + "m", kEntries));
    for (const pid_t child : children)
        EXPECT_EQ(exitStatus(child), 0);

    std::set<std::string> expected;
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kEntries; ++i)
            expected.insert("lib/cls/p" + std::to_string(p) + "m" + std::to_string(i));
    EXPECT_EQ(listedModels(), expected);
    std::set<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(root() / "lib/cls"))
        files.insert("lib/cls/" + entry.path().stem().string());
    EXPECT_EQ(files, expected);
    // No temporary of a rewrite is left at the root: only the index files, the lock, the tree.
    std::set<std::string> rootEntries;
    for (const auto &entry : std::filesystem::directory_iterator(root()))
        rootEntries.insert(entry.path().filename().string());
    EXPECT_EQ(rootEntries, (std::set<std::string>{"lib", "vorncell", "vorndb.lock", "vorndbstruct",
                                                  "vornlang"}));
}

// The lock file the first change makes grants others nothing, whatever the umask: anyone who
// may read it may hold the lock and keep every writer waiting. The group may write it where it
// may write the root folder.
TEST_F(ConcurrentEntryTest, TheLockFileIsForItsOwnerAndGroupOnly) {
    const struct {
        mode_t rootMode;
        mode_t umask;
        mode_t lockMode;
    } cases[] = {
        {0755, 0000, 0640},
        {0755, 0022, 0640},
        {0775, 0000, 0660},
        {0775, 0022, 0660},
    };
    int entry = 0;
    for (const auto &c : cases) {
        const auto lock = root() / "vorndb.lock";
        std::filesystem::remove(lock);
        ASSERT_EQ(::chmod(root().c_str(), c.rootMode), 0);
        const mode_t before = ::umask(c.umask);
        const std::string library = "lib" + std::to_string(entry++);
        EXPECT_EQ(vorn_basic_entry_library(library.c_str()), 0);
        ::umask(before);
        struct stat status {};
        ASSERT_EQ(::stat(lock.c_str(), &status), 0);
        std::ostringstream got;
        got << std::oct << "root " << c.rootMode << ", umask " << c.umask << ": lock "
            << (status.st_mode & 07777);
        std::ostringstream wanted;
        wanted << std::oct << "root " << c.rootMode << ", umask " << c.umask << ": lock "
               << c.lockMode;
        EXPECT_EQ(got.str(), wanted.str());
    }
}

TEST_F(ConcurrentEntryTest, AWriterWaitsForTheLockAReaderDoesNot) {
    ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
    ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
    ASSERT_EQ(vorn_basic_entry_model("first", "lib", "cls"), 0);
    // Another holder of the lock, as a writer in another process would be.
    const int fd = ::open((root() / "vorndb.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const pid_t writer = enterInChild("waiting", 1, fd);
    vornapi_test::setEnv("VORN_SEARCH_PATH", "$VORNROOT/lib/cls");
    char *path = nullptr;
    EXPECT_EQ(vorn_basic_search(&path, "first"), 0);
    std::free(path);
    EXPECT_EQ(listedModels(), (std::set<std::string>{"lib/cls/first"}));
    int status = 0;
    ASSERT_TRUE(queuedForALock(writer, status)) << "the writer did not wait for the lock";
    EXPECT_EQ(listedModels(), (std::set<std::string>{"lib/cls/first"}));

    ::close(fd);
    EXPECT_EQ(exitStatus(writer), 0);
    EXPECT_EQ(listedModels(), (std::set<std::string>{"lib/cls/first", "lib/cls/waiting0"}));
}

// Every file under dir whose name starts with the temporaries' ".orvane-".
std::set<std::string> temporariesUnder(const std::filesystem::path &dir) {
    std::set<std::string> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().filename().string().rfind(".orvane-", 0) == 0)
            found.insert(entry.path().string());
    return found;
}

TEST_F(ConcurrentEntryTest, AnInterruptedEntryLeavesTheDatabaseAsItWasAndARetryWorks) {
    ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
    ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
    // A structure file long enough that its rewrite is still under way when the signal comes.
    const auto structure = root() / "vorndbstruct";
    std::string text = vornapi_test::readFile(structure);
    text.insert(text.rfind("</VORN_Structure>"), "<!-- " + std::string(24 << 20, 'x') + " -->\n");
    vornapi_test::writeFile(structure, text);

    const int events = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(::inotify_add_watch(events, root().c_str(), IN_CREATE), 0);
    const pid_t writer = enterInChild("m", 1);
    ASSERT_GT(writer, 0);
    // The writer is stopped once the structure file's temporary appears beside it (the entry's
    // note comes before it).
    bool signalled = false;
    alignas(inotify_event) char buffer[4096];
    while (!signalled) {
        const ssize_t length = ::read(events, buffer, sizeof buffer);
        ASSERT_GT(length, 0);
        for (ssize_t at = 0; at < length && !signalled;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            const std::string name = event->len > 0 ? event->name : "";
            if (name.rfind(".orvane-", 0) == 0 && name.rfind(".orvane-db-note-", 0) != 0)
                signalled = ::kill(writer, SIGINT) == 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(events);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        << "the entry finished before the signal; status " << status;

    EXPECT_TRUE(vornapi_test::readFile(structure) == text) << "the structure file changed";
    EXPECT_FALSE(std::filesystem::exists(root() / "lib/cls/m0.vorn"));
    EXPECT_EQ(temporariesUnder(root()), std::set<std::string>{});
    EXPECT_EQ(vorn_basic_entry_model("m0", "lib", "cls"), 0);
    EXPECT_EQ(listedModels(), (std::set<std::string>{"lib/cls/m0"}));
    EXPECT_TRUE(std::filesystem::exists(root() / "lib/cls/m0.vorn"));
}

} // namespace
