// Outputs replace their older files only when every output of the run is complete; an output
// that names an input is found whatever path spells it.
#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/standard_descriptors.h"
#include "common/tool_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path scratchDir(const std::string &name) {
    const auto dir =
        fs::path(testing::TempDir()) / (name + "_" + std::to_string(static_cast<long>(::getpid())));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Only the final files remain: no temporary is left behind.
std::vector<std::string> entries(const fs::path &dir) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PendingFile, CommitReplacesAndDiscardKeeps) {
    const auto dir = scratchDir("pending_commit");
    put(dir / "out", "old");
    {
        orvane::PendingFile file((dir / "out").string());
        ASSERT_TRUE(file.ok());
        EXPECT_TRUE(file.write("new "));
        EXPECT_TRUE(file.write("text"));
        EXPECT_EQ(contents(dir / "out"), "old");
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(contents(dir / "out"), "new text");
    {
        orvane::PendingFile abandoned((dir / "out").string());
        abandoned.write("half");
    }
    EXPECT_EQ(contents(dir / "out"), "new text");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out"});
}

TEST(PendingFile, FailuresNameTheReason) {
    const auto dir = scratchDir("pending_fail");
    orvane::PendingFile nowhere((dir / "missing" / "out").string());
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_FALSE(nowhere.commit());
    EXPECT_EQ(nowhere.reason(), "No such file or directory");

    // A directory in the output's place: complete, but it cannot be moved there.
    fs::create_directory(dir / "dir");
    orvane::PendingFile onDirectory((dir / "dir").string());
    EXPECT_TRUE(onDirectory.write("x"));
    EXPECT_TRUE(onDirectory.finish());
    EXPECT_FALSE(onDirectory.publish());
    EXPECT_EQ(onDirectory.reason(), "Is a directory");
}

mode_t modeOf(const fs::path &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

mode_t linkModeOf(const fs::path &path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// A character device to write in place without touching the system's own: a node made in the
// scratch folder where the process may make one (as root), /dev/null itself otherwise.
fs::path characterDevice(const fs::path &dir) {
    const fs::path node = dir / "null";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const int fd = ::open(node.c_str(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return node;
        }
        fs::remove(node); // a folder mounted nodev
    }
    return "/dev/null";
}

// Every kind of file an output may name: what ends up where, and what stays as it was.
TEST(PendingFile, EachKindOfTargetIsWrittenWhereItShould) {
    const auto dir = scratchDir("pending_targets");
    put(dir / "input", "input text");
    put(dir / "named", "old named");
    fs::create_symlink("named", dir / "link");
    fs::create_symlink("link", dir / "link2");
    fs::create_symlink("sub/created", dir / "dangling");
    fs::create_directory(dir / "sub");
    put(dir / "private", "old private");
    fs::permissions(dir / "private", fs::perms(0600));
    put(dir / "readonly", "old readonly");
    fs::permissions(dir / "readonly", fs::perms(0444));
    put(dir / "setuid", "old setuid");
    ::chmod((dir / "setuid").c_str(), 04755);
    const std::string longName(250, 'a');
    put(dir / longName, "old long");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const fs::path device = characterDevice(dir);

    struct Case {
        fs::path output;  // what the output is called
        fs::path written; // where its text lands ("" for a device: nowhere to read it back)
        mode_t mode;      // the file type and mode it has afterwards
    };
    const Case cases[] = {
        {dir / "new", dir / "new", S_IFREG | (0666 & ~0022)},
        {dir / "link", dir / "named", S_IFREG | 0644},
        {dir / "link2", dir / "named", S_IFREG | 0644},
        {dir / "dangling", dir / "sub" / "created", S_IFREG | (0666 & ~0022)},
        {dir / "private", dir / "private", S_IFREG | 0600},
        {dir / "readonly", dir / "readonly", S_IFREG | 0444},
        {dir / "setuid", dir / "setuid", S_IFREG | 04755},
        {dir / longName, dir / longName, S_IFREG | 0644},
        {dir / "fifo", dir / "fifo", S_IFIFO | 0644},
        {device, "", modeOf(device)},
    };
    const mode_t umaskBefore = ::umask(0022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output.string());
        std::string readBack;
        std::thread reader;
        if (S_ISFIFO(modeOf(c.output)))
            reader = std::thread([&] { readBack = contents(c.output); });
        orvane::PendingFile file(c.output.string());
        ASSERT_TRUE(file.ok()) << file.reason();
        EXPECT_TRUE(file.write("new text"));
        EXPECT_TRUE(file.commit()) << file.reason();
        if (reader.joinable()) {
            reader.join();
            EXPECT_EQ(readBack, "new text");
        } else if (!c.written.empty()) {
            EXPECT_EQ(contents(c.written), "new text");
        }
        EXPECT_EQ(modeOf(c.written.empty() ? c.output : c.written), c.mode);
    }
    ::umask(umaskBefore);
    // The links stay links; nothing else changed and no temporary is left.
    EXPECT_TRUE(S_ISLNK(linkModeOf(dir / "link")));
    EXPECT_TRUE(S_ISLNK(linkModeOf(dir / "dangling")));
    EXPECT_TRUE(S_ISCHR(modeOf(device)));
    EXPECT_EQ(contents(dir / "input"), "input text");
    std::vector<std::string> expected = {"dangling", "fifo",   "input", "link",
                                         "link2",    "named",  "new",   "private",
                                         "readonly", "setuid", "sub",   longName};
    if (device.parent_path() == dir)
        expected.push_back("null");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir), expected);
}

TEST(PendingFile, OwnerAndGroupAreKeptWherePermitted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const auto dir = scratchDir("pending_owner");
    put(dir / "owned", "old");
    ASSERT_EQ(::chown((dir / "owned").c_str(), 1234, 5678), 0);
    orvane::PendingFile file((dir / "owned").string());
    EXPECT_TRUE(file.write("new"));
    EXPECT_TRUE(file.commit()) << file.reason();
    struct stat status {};
    ASSERT_EQ(::stat((dir / "owned").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 5678u);
    EXPECT_EQ(contents(dir / "owned"), "new");
}

TEST(PendingFile, FailedDeviceWriteIsReported) {
    // /dev/full takes no data: the write fails with the system's reason, the device stays.
    if (!S_ISCHR(modeOf("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    orvane::PendingFile full("/dev/full");
    ASSERT_TRUE(full.ok());
    EXPECT_TRUE(full.write("text"));
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(full.reason(), "No space left on device");
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
}

// Runs `body` in a child process and returns its wait status.
template <typename Body> int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(StandardDescriptors, ClosedOnesAreHeldSoNoFileTakesTheirPlace) {
    const auto dir = scratchDir("standard_descriptors");
    const int status = inChild([&] {
        ::close(0);
        ::close(1);
        orvane::ensureStandardDescriptors();
        const int fd = ::open((dir / "file").c_str(), O_WRONLY | O_CREAT, 0644);
        // Output meant for the closed standard output still fails as before.
        const bool writeFails = ::write(1, "x", 1) < 0 && errno == EBADF;
        ::_exit(fd > 2 && writeFails && ::fcntl(0, F_GETFD) != -1 ? 0 : 1);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The run is stopped while its outputs are being committed (the commit waits to write more to
// a FIFO than its pipe takes): every temporary goes, the older files stay, the status is the
// signal's.
TEST(PendingFiles, TerminatingSignalLeavesNoTemporary) {
    const auto dir = scratchDir("pending_signal");
    put(dir / "a", "old a");
    put(dir / "b", "old b");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int fifo = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifo, 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            orvane::PendingFiles outputs;
            outputs.open((dir / "a").string()).write("new a");
            outputs.open((dir / "b").string()).write("new b");
            outputs.open((dir / "c").string()).write("new c");
            outputs.open((dir / "fifo").string()).write(std::string(16 << 20, 'f'));
            outputs.commit();
            ::_exit(0);
        }
        // The FIFO's first bytes: three temporaries, each finished, and the commit blocked on
        // the FIFO, which cannot take the rest.
        pollfd text{fifo, POLLIN, 0};
        EXPECT_EQ(::poll(&text, 1, 60000), 1);
        EXPECT_EQ(entries(dir).size(), 6u);
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fifo);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "b", "fifo"}));
        EXPECT_EQ(contents(dir / "a"), "old a");
        EXPECT_EQ(contents(dir / "b"), "old b");
    }
}

// A file size limit stands in for a full disk: writes fail with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(PendingFiles, OneIncompleteOutputKeepsEveryOlderFile) {
    const auto dir = scratchDir("pending_group");
    put(dir / "a", "old a");
    put(dir / "b", "old b");
    {
        orvane::PendingFiles outputs;
        outputs.open((dir / "a").string()).write("new a");
        orvane::PendingFile &big = outputs.open((dir / "b").string());
        FileSizeLimit limit(4096);
        big.write(std::string(100000, 'b'));
        EXPECT_FALSE(outputs.commit());
        ASSERT_NE(outputs.failed(), nullptr);
        EXPECT_EQ(outputs.failed()->path(), (dir / "b").string());
        EXPECT_EQ(outputs.failed()->reason(), "File too large");
    }
    EXPECT_EQ(contents(dir / "a"), "old a");
    EXPECT_EQ(contents(dir / "b"), "old b");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "b"}));

    // An output that would land on a directory stops the run before any output moves.
    fs::create_directory(dir / "d");
    {
        orvane::PendingFiles outputs;
        outputs.open((dir / "a").string()).write("new a");
        outputs.open((dir / "d").string()).write("new d");
        EXPECT_FALSE(outputs.commit());
        EXPECT_EQ(outputs.failed()->reason(), "Is a directory");
    }
    EXPECT_EQ(contents(dir / "a"), "old a");
    fs::remove(dir / "d");

    orvane::PendingFiles outputs;
    outputs.open((dir / "a").string()).write("new a");
    outputs.open((dir / "c").string()).write("new c");
    EXPECT_TRUE(outputs.commit());
    EXPECT_EQ(outputs.failed(), nullptr);
    EXPECT_EQ(contents(dir / "a"), "new a");
    EXPECT_EQ(contents(dir / "c"), "new c");
}

TEST(SameFile, LinksAndSpellingsOfOneFile) {
    const auto dir = scratchDir("same_file");
    put(dir / "input", "x");
    put(dir / "other", "x");
    fs::create_hard_link(dir / "input", dir / "hard");
    fs::create_symlink(dir / "input", dir / "soft");
    const std::string input = (dir / "input").string();
    struct Case {
        std::string output;
        bool same;
    };
    const Case cases[] = {
        {input, true},
        {(dir / "." / "input").string(), true},
        {(dir / "hard").string(), true},
        {(dir / "soft").string(), true},
        {(dir / "other").string(), false},
        {(dir / "not-yet").string(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orvane::sameFile(c.output, input), c.same) << c.output;

    const auto clash = orvane::findOutputOnInput(
        {(dir / "other").string(), (dir / "soft").string()}, {(dir / "nothing").string(), input});
    ASSERT_TRUE(clash);
    EXPECT_EQ(clash->first, (dir / "soft").string());
    EXPECT_EQ(clash->second, input);
    EXPECT_FALSE(orvane::findOutputOnInput({(dir / "other").string()}, {input}));
}

TEST(ToolError, FormatAndExcerpt) {
    EXPECT_EQ(orvane::format("%s: %d", "line", 3), "line: 3");
    EXPECT_EQ(orvane::excerpt("short"), "short");
    EXPECT_EQ(orvane::excerpt(std::string(1000, 'a'), 10), "aaaaaaaaaa...");
    const orvane::ToolError error("text\n", 255);
    EXPECT_STREQ(error.what(), "text\n");
    EXPECT_EQ(error.status(), 255);
}

} // namespace
