// Writers in several processes at once: each holds the database's lock across its read,
// change and rename, so every entry lands; readers never wait for the lock.
#include "maint_helpers.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/file.h>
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

} // namespace
