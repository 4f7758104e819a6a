// Outputs replace their older files only when every output of the run is complete; an output
// that names an input is found whatever path spells it.
#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/standard_descriptors.h"
#include "common/tool_error.h"
#include "tests/support/FileSystemChanges.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/SocketEntry.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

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
    const TempDir scratch;
    const fs::path &dir = scratch.path();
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
    const TempDir scratch;
    const fs::path &dir = scratch.path();
    orvane::PendingFile nowhere((dir / "missing" / "out").string());
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_FALSE(nowhere.commit());
    EXPECT_EQ(nowhere.reason(), "No such file or directory");
    EXPECT_FALSE(nowhere.failedWriting());

    // A directory in the output's place: complete, but it cannot be moved there.
    fs::create_directory(dir / "dir");
    orvane::PendingFile onDirectory((dir / "dir").string());
    EXPECT_TRUE(onDirectory.write("x"));
    EXPECT_TRUE(onDirectory.finish());
    EXPECT_FALSE(onDirectory.publish());
    EXPECT_EQ(onDirectory.reason(), "Is a directory");
    EXPECT_FALSE(onDirectory.failedWriting());
}

mode_t modeOf(const fs::path &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// The one temporary in `dir`, "" when there is none.
fs::path temporaryIn(const fs::path &dir) {
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".orvane-", 0) == 0)
            return entry.path();
    return {};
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

// Who a row of the target table runs as.
enum class Runs {
    Anyone,
    Root,        // skipped unless the tests run as root
    Unprivileged // as an unprivileged user: dropped to `kUnprivileged` when the tests run as root
};
constexpr uid_t kUnprivileged = 65534;
constexpr uid_t kOtherUser = 1234;

struct TargetCase {
    fs::path output;  // what the output is called
    fs::path written; // where its text lands ("" for a device: nowhere to read it back)
    mode_t mode;      // the file type and mode it has afterwards
    Runs runs = Runs::Anyone;
    std::string refused = ""; // the reason the output is refused, "" when it is written
};

// Writes "new text" to one target; "" when everything is as the row says, else what differs.
std::string writeTarget(const TargetCase &c) {
    std::ostringstream wrong;
    const std::string before = c.refused.empty() || c.written.empty() ? "" : contents(c.written);
    std::string readBack;
    std::thread reader;
    // A FIFO that must stay unwritten gets a reader that does not wait, so that a write shows.
    int idleReader = -1;
    if (S_ISFIFO(modeOf(c.output)) && c.refused.empty())
        reader = std::thread([&] { readBack = contents(c.output); });
    else if (S_ISFIFO(modeOf(c.output)))
        idleReader = ::open(c.output.c_str(), O_RDONLY | O_NONBLOCK);
    orvane::PendingFile file(c.output.string());
    file.write("new text");
    // While it is written, the new text is for its owner's eyes only.
    if (S_ISREG(c.mode) && c.refused.empty() &&
        modeOf(temporaryIn(c.written.parent_path())) != (S_IFREG | 0600))
        wrong << " temporary mode " << std::oct << modeOf(temporaryIn(c.written.parent_path()));
    const bool committed = file.commit();
    if (reader.joinable())
        reader.join();
    if (!c.refused.empty()) {
        if (committed || file.reason() != c.refused)
            wrong << " not refused: " << file.reason();
        if (!c.written.empty() && contents(c.written) != before)
            wrong << " replaced: " << contents(c.written);
        char byte;
        if (idleReader >= 0 && ::read(idleReader, &byte, 1) > 0)
            wrong << " written to the FIFO";
        if (idleReader >= 0)
            ::close(idleReader);
        return wrong.str();
    }
    if (!committed)
        wrong << " failed: " << file.reason();
    const std::string got = reader.joinable() || S_ISFIFO(c.mode) ? readBack
                            : c.written.empty()                   ? "new text"
                                                                  : contents(c.written);
    if (got != "new text")
        wrong << " text " << got;
    if (modeOf(c.written.empty() ? c.output : c.written) != c.mode)
        wrong << " mode " << std::oct << modeOf(c.written.empty() ? c.output : c.written);
    return wrong.str();
}

// What a child wrote into the pipe `fd` until it closed its end; closes fd.
std::string drain(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The row's check, in a child that runs as the unprivileged user when the row asks for one.
std::string writeTargetAs(const TargetCase &c) {
    if (c.runs != Runs::Unprivileged || ::geteuid() != 0)
        return writeTarget(c);
    int result[2];
    if (::pipe(result) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(result[0]);
        std::string wrong = ::setgid(kUnprivileged) == 0 && ::setuid(kUnprivileged) == 0
                                ? writeTarget(c)
                                : "cannot become an unprivileged user";
        (void)::write(result[1], wrong.data(), wrong.size());
        ::_exit(0);
    }
    ::close(result[1]);
    const std::string wrong = drain(result[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return wrong;
}

// Every kind of file an output may name: what ends up where, and what stays as it was.
TEST(PendingFile, EachKindOfTargetIsWrittenWhereItShould) {
    const bool root = ::geteuid() == 0;
    const TempDir scratch;
    const fs::path &dir = scratch.path();
    ::chmod(dir.c_str(), 0755);
    put(dir / "input", "input text");
    put(dir / "named", "old named");
    fs::create_symlink("named", dir / "link");
    fs::create_symlink("link", dir / "link2");
    fs::create_symlink("sub/created", dir / "dangling");
    fs::create_symlink("nosuch/x", dir / "lost");
    fs::create_directory_symlink("/", dir / "root");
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
    const fs::path socketPath = dir / "socket";
    ASSERT_TRUE(testing_support::makeSocketEntry(socketPath));

    // A folder of the unprivileged user's own: a read-only file and a set-user-id program.
    const fs::path user = dir / "user";
    fs::create_directory(user);
    put(user / "readonly", "old readonly");
    put(user / "setuid", "old setuid");
    // A sticky folder everyone may write to, with what another user may have planted there.
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    put(dir / "secret", "old secret");
    fs::create_symlink("../secret", shared / "planted");
    fs::create_symlink("../sub/planted", shared / "dangling");
    fs::create_symlink("../secret", shared / "own");
    ASSERT_EQ(::mkfifo((shared / "fifo").c_str(), 0666), 0);
    put(shared / "file", "old file");
    // A folder only its owner may write, reached through a link in the middle of the path.
    fs::create_directory(dir / "owners");
    fs::create_directory_symlink("../owners", shared / "middle");
    // A sticky folder only its owner and group may write to: no stranger can plant a link
    // there, so another user's link in it is followed.
    const fs::path team = dir / "team";
    fs::create_directory(team);
    ::chmod(team.c_str(), 01775);
    put(team / "kept", "old kept");
    fs::create_symlink("kept", team / "member");
    // Links each naming the next: "1" reaches "end" through as many links as the system
    // follows, "0" through one more.
    const fs::path chain = dir / "chain";
    constexpr int kSystemLinks = 40;
    fs::create_directory(chain);
    put(chain / "end", "old end");
    fs::create_symlink("end", chain / std::to_string(kSystemLinks));
    for (int link = kSystemLinks - 1; link >= 0; --link)
        fs::create_symlink(std::to_string(link + 1), chain / std::to_string(link));
    if (root) {
        ::chown(user.c_str(), kUnprivileged, kUnprivileged);
        for (const char *name : {"readonly", "setuid"})
            ::chown((user / name).c_str(), kUnprivileged, kUnprivileged);
        for (const char *name : {"planted", "dangling", "fifo", "file", "middle"})
            ::lchown((shared / name).c_str(), kOtherUser, kOtherUser);
        ::lchown((team / "member").c_str(), kOtherUser, kOtherUser);
    }
    ::chmod((user / "readonly").c_str(), 0444);
    ::chmod((user / "setuid").c_str(), 04755);

    const std::string denied = "Permission denied";
    auto plantedBy = [&](const char *name, const char *kind) {
        return denied + " (" + (shared / name).string() + ": another user's " + kind +
               " in a sticky folder everyone may write to)";
    };
    const TargetCase cases[] = {
        {dir / "new", dir / "new", S_IFREG | (0666 & ~0022)},
        {dir / "link", dir / "named", S_IFREG | 0644},
        {dir / "link2", dir / "named", S_IFREG | 0644},
        {dir / "dangling", dir / "sub" / "created", S_IFREG | (0666 & ~0022)},
        {dir / "private", dir / "private", S_IFREG | 0600},
        {dir / "readonly", dir / "readonly", S_IFREG | 0444, Runs::Root},
        {dir / "setuid", dir / "setuid", S_IFREG | 04755},
        {dir / longName, dir / longName, S_IFREG | 0644},
        {dir / "fifo", dir / "fifo", S_IFIFO | 0644},
        {device, "", modeOf(device)},
        // A socket cannot be opened.
        {socketPath, "", S_IFSOCK, Runs::Anyone, "No such device or address"},
        // A file of one's own that one may not write is refused, as a redirection refuses it;
        // a set-user-id bit survives the new text.
        {user / "readonly", user / "readonly", S_IFREG | 0444, Runs::Unprivileged, denied},
        {user / "setuid", user / "setuid", S_IFREG | 04755, Runs::Unprivileged},
        // Another user's link, FIFO or file in a sticky folder everyone may write to is not
        // followed or opened, whatever the machine's settings; one's own link is.
        {shared / "planted", dir / "secret", S_IFREG | 0644, Runs::Root,
         plantedBy("planted", "link")},
        {shared / "dangling", dir / "sub" / "planted", 0, Runs::Root,
         plantedBy("dangling", "link")},
        {shared / "fifo", "", S_IFIFO | 0666, Runs::Root, plantedBy("fifo", "file")},
        {shared / "file", shared / "file", S_IFREG | 0644, Runs::Root, plantedBy("file", "file")},
        {shared / "middle" / "x", dir / "owners" / "x", 0, Runs::Root, plantedBy("middle", "link")},
        {shared / "own", dir / "secret", S_IFREG | 0644},
        {team / "member", team / "kept", S_IFREG | 0644, Runs::Root},
        // As many links as the system follows, and one too many.
        {chain / "1", chain / "end", S_IFREG | 0644},
        {chain / "0", chain / "end", S_IFREG | 0644, Runs::Anyone,
         "Too many levels of symbolic links"},
        // An empty path names nothing.
        {"", "", 0, Runs::Anyone, "No such file or directory"},
        // A ".." after a folder that does not exist or after a file fails as the system fails
        // it, wherever its text would lead.
        {dir / "nosuch" / ".." / "private", dir / "private", S_IFREG | 0600, Runs::Anyone,
         "No such file or directory"},
        {dir / "input" / ".." / "private", dir / "private", S_IFREG | 0600, Runs::Anyone,
         "Not a directory"},
        {shared / "nosuch" / ".." / "planted", dir / "secret", S_IFREG | 0644, Runs::Root,
         "No such file or directory"},
        // A path that ends in '/' names a folder, whatever is there or a link there leads to;
        // a "." after a file fails as a ".." does.
        {dir / "input/", dir / "input", S_IFREG | 0644, Runs::Anyone, "Is a directory"},
        {dir / "link/", dir / "named", S_IFREG | 0644, Runs::Anyone, "Is a directory"},
        {dir / "lost/", "", 0, Runs::Anyone, "Is a directory"},
        {dir / "absent/", "", 0, Runs::Anyone, "Is a directory"},
        {dir / "sub/", "", 0, Runs::Anyone, "Is a directory"},
        {dir / "input" / ".", dir / "input", S_IFREG | 0644, Runs::Anyone, "Not a directory"},
        {dir / "absent" / ".", "", 0, Runs::Anyone, "No such file or directory"},
        // The root folder, named alone or by a link whose text is '/', is a folder as well: an
        // unprivileged user, who may make no file there, is told so rather than refused one.
        {"/", "", 0, Runs::Unprivileged, "Is a directory"},
        {dir / "root", "", 0, Runs::Unprivileged, "Is a directory"},
    };
    const mode_t umaskBefore = ::umask(0022);
    for (const TargetCase &c : cases) {
        if (c.runs == Runs::Root && !root)
            continue;
        EXPECT_EQ(writeTargetAs(c), "") << c.output.string();
    }
    ::umask(umaskBefore);
    // The links stay links; nothing else changed and no temporary is left.
    EXPECT_TRUE(S_ISLNK(linkModeOf(dir / "link")));
    EXPECT_TRUE(S_ISLNK(linkModeOf(dir / "dangling")));
    EXPECT_TRUE(S_ISLNK(linkModeOf(dir / "root")));
    EXPECT_TRUE(S_ISLNK(linkModeOf(shared / "planted")));
    EXPECT_TRUE(S_ISCHR(modeOf(device)));
    EXPECT_EQ(contents(dir / "input"), "input text");
    EXPECT_FALSE(fs::exists(dir / "sub" / "planted"));
    EXPECT_FALSE(fs::exists(dir / "owners" / "x"));
    std::vector<std::string> expected = {
        "chain",  "dangling", "fifo",   "input",   "link",     "link2", "lost",
        "named",  "new",      "owners", "private", "readonly", "root",  "secret",
        "setuid", "shared",   "socket", "sub",     "team",     "user",  longName};
    if (device.parent_path() == dir)
        expected.push_back("null");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir), expected);
    EXPECT_EQ(entries(user), (std::vector<std::string>{"readonly", "setuid"}));
    EXPECT_EQ(entries(shared),
              (std::vector<std::string>{"dangling", "fifo", "file", "middle", "own", "planted"}));
}

// An output naming one of the process's own descriptors is written through it, never replaced:
// a log standard output appends to keeps its text and stays the file the descriptor is open on.
TEST(PendingFile, OwnDescriptorsAreWrittenThroughInPlace) {
    const TempDir scratch;
    const fs::path &dir = scratch.path();
    put(dir / "log", "EARLIER\n");
    const int appending = ::open((dir / "log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    const std::string fd = std::to_string(appending);
    struct stat before {};
    ASSERT_EQ(::fstat(appending, &before), 0);
    for (const std::string &path :
         {"/dev/fd/" + fd, "/proc/self/fd/" + fd, "/proc/thread-self/fd/" + fd}) {
        orvane::PendingFile file(path);
        EXPECT_TRUE(file.write(path + "\n"));
        EXPECT_TRUE(file.commit()) << path << ": " << file.reason();
    }
    struct stat after {};
    ASSERT_EQ(::stat((dir / "log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(contents(dir / "log"), "EARLIER\n/dev/fd/" + fd + "\n/proc/self/fd/" + fd +
                                         "\n/proc/thread-self/fd/" + fd + "\n");
    ::close(appending);

    // Opened for writing without appending: the text at the descriptor's position, then the end.
    put(dir / "out", "0123456789");
    const int writing = ::open((dir / "out").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::lseek(writing, 3, SEEK_SET), 3);
    orvane::PendingFile positioned("/dev/fd/" + std::to_string(writing));
    EXPECT_TRUE(positioned.write("abc"));
    EXPECT_TRUE(positioned.commit()) << positioned.reason();
    EXPECT_EQ(contents(dir / "out"), "012abc");
    ::close(writing);

    // A descriptor open for reading only takes no output.
    const int reading = ::open((dir / "log").c_str(), O_RDONLY | O_CLOEXEC);
    orvane::PendingFile readOnly("/dev/fd/" + std::to_string(reading));
    EXPECT_FALSE(readOnly.commit());
    EXPECT_EQ(readOnly.reason(), "Bad file descriptor");
    ::close(reading);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"log", "out"}));
}

TEST(PendingFile, OwnerAndGroupAreKeptWherePermitted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const TempDir scratch;
    const fs::path &dir = scratch.path();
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
    EXPECT_TRUE(full.failedWriting());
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
    const TempDir scratch;
    const fs::path &dir = scratch.path();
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
    const TempDir scratch;
    const fs::path &dir = scratch.path();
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
    const TempDir scratch;
    const fs::path &dir = scratch.path();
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
        // A write that fails is told apart from an output that could not be opened (the
        // generator words the two differently).
        EXPECT_TRUE(outputs.failed()->failedWriting());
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

    // So does a name longer than the system allows.
    {
        orvane::PendingFiles outputs;
        outputs.open((dir / "a").string()).write("new a");
        outputs.open((dir / std::string(300, 'n')).string()).write("new n");
        EXPECT_FALSE(outputs.commit());
        EXPECT_EQ(outputs.failed()->reason(), "File name too long");
    }
    EXPECT_EQ(contents(dir / "a"), "old a");

    // An output opened again, under another spelling, is the same output started over.
    orvane::PendingFiles outputs;
    outputs.open((dir / "a").string()).write("new a");
    outputs.open((dir / "c").string()).write("new c");
    outputs.open((dir / "." / "a").string()).write("again a");
    EXPECT_TRUE(outputs.commit());
    EXPECT_EQ(outputs.failed(), nullptr);
    EXPECT_EQ(contents(dir / "a"), "again a");
    EXPECT_EQ(contents(dir / "c"), "new c");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "b", "c"}));
}

// Runs body in a child traced at its changes to the file system (as the unprivileged user when
// the tests run as root, for whom a read-only folder is one) and returns what body said; "" and
// `traced` false when the system lets no process trace its child.
std::string inTracedChild(const std::function<std::string()> &body,
                          const testing_support::ChangeHook &atChange, bool &traced) {
    int said[2];
    if (::pipe(said) != 0)
        return "no pipe";
    const int status = testing_support::traceChanges(
        [&] {
            ::close(said[0]);
            const std::string text =
                ::geteuid() == 0 && (::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0)
                    ? "cannot become an unprivileged user"
                    : body();
            return ::write(said[1], text.data(), text.size()) < 0 ? 1 : 0;
        },
        atChange);
    ::close(said[1]);
    const std::string text = drain(said[0]);
    traced = status != testing_support::kTracingForbidden;
    return text;
}

// A rename that fails after others were made (its folder turned read-only meanwhile) puts the
// earlier outputs back, one opened twice included, with no temporary beside them; an output
// that cannot be put back either is named in the failure's reason.
TEST(PendingFiles, FailedRenamePutsBackTheEarlierOutputs) {
    const TempDir scratch;
    const fs::path &dir = scratch.path();
    ::chmod(dir.c_str(), 0755);
    const fs::path kept = dir / "kept";
    const fs::path late = dir / "late";
    fs::create_directory(kept);
    fs::create_directory(late);
    put(kept / "twice", "old twice");
    put(kept / "out", "old out");
    if (::geteuid() == 0)
        for (const fs::path &path : {kept, late, kept / "twice", kept / "out"})
            ::chown(path.c_str(), kUnprivileged, kUnprivileged);
    // The first rename made, `folder` turns read-only.
    const auto readOnlyAtFirstRename = [](const fs::path &folder) {
        return [folder, done = false](pid_t, int, const char *call) mutable {
            if (!done && std::string(call) == "rename")
                done = ::chmod(folder.c_str(), 0555) == 0;
        };
    };
    const auto failure = [](orvane::PendingFiles &outputs) {
        return outputs.commit() ? std::string("published")
                                : outputs.failed()->path() + ": " + outputs.failed()->reason();
    };
    bool traced = false;
    const std::string putBack = inTracedChild(
        [&] {
            orvane::PendingFiles outputs;
            outputs.open((kept / "twice").string()).write("first twice");
            outputs.open((kept / "out").string()).write("new out");
            outputs.open((kept / "twice").string()).write("second twice");
            outputs.open((late / "new").string()).write("new");
            return failure(outputs);
        },
        readOnlyAtFirstRename(late), traced);
    if (!traced)
        GTEST_SKIP() << "this system lets no process trace its child";
    ::chmod(late.c_str(), 0755);
    EXPECT_EQ(putBack, (late / "new").string() + ": Permission denied");
    EXPECT_EQ(contents(kept / "twice"), "old twice");
    EXPECT_EQ(contents(kept / "out"), "old out");
    EXPECT_EQ(entries(kept), (std::vector<std::string>{"out", "twice"}));

    const std::string leftNew = inTracedChild(
        [&] {
            orvane::PendingFiles outputs;
            outputs.open((kept / "out").string()).write("new out");
            outputs.open((kept / "added").string()).write("added");
            return failure(outputs);
        },
        readOnlyAtFirstRename(kept), traced);
    ::chmod(kept.c_str(), 0755);
    EXPECT_EQ(leftNew, (kept / "added").string() + ": Permission denied; " +
                           (kept / "out").string() +
                           " is left new: its older file could not be put back "
                           "(Permission denied)");
    EXPECT_EQ(contents(kept / "out"), "new out");
}

// An unprivileged user may not replace another user's file in a sticky folder: found before
// the user's own output is replaced, and nothing is left behind.
TEST(PendingFiles, RenameRefusedInStickyFolderKeepsEveryOlderFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user";
    const TempDir scratch;
    const fs::path &dir = scratch.path();
    ::chmod(dir.c_str(), 0755);
    const fs::path own = dir / "own";
    const fs::path shared = dir / "shared";
    fs::create_directory(own);
    fs::create_directory(shared);
    ::chown(own.c_str(), kUnprivileged, kUnprivileged);
    ::chmod(shared.c_str(), 01777);
    put(own / "a", "old a");
    ::chown((own / "a").c_str(), kUnprivileged, kUnprivileged);
    put(shared / "victim", "old victim");
    ::chmod((shared / "victim").c_str(), 0666);
    const int status = inChild([&] {
        if (::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0)
            ::_exit(2);
        bool refused = false;
        {
            orvane::PendingFiles outputs;
            outputs.open((own / "a").string()).write("new a");
            outputs.open((shared / "victim").string()).write("new victim");
            refused = !outputs.commit() && outputs.failed() &&
                      outputs.failed()->path() == (shared / "victim").string() &&
                      outputs.failed()->reason() == "Operation not permitted";
        }
        ::_exit(refused ? 0 : 1);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(contents(own / "a"), "old a");
    EXPECT_EQ(contents(shared / "victim"), "old victim");
    EXPECT_EQ(entries(own), std::vector<std::string>{"a"});
    EXPECT_EQ(entries(shared), std::vector<std::string>{"victim"});
}

// A terminating signal that arrives while the outputs are renamed acts only once every one is:
// the run ends with the signal's status and all its outputs new, never some of them.
TEST(PendingFiles, SignalDuringRenamesWaitsForTheLast) {
    const TempDir scratch;
    const fs::path &dir = scratch.path();
    constexpr int kOutputs = 200;
    for (int i = 0; i < kOutputs; ++i)
        put(dir / std::to_string(i), "old");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        orvane::PendingFiles outputs;
        for (int i = 0; i < kOutputs; ++i)
            outputs.open((dir / std::to_string(i)).string()).write("new");
        outputs.commit();
        // Waits for the signal, so that a run that ends its renames before the signal is
        // sent ends by the signal too.
        for (;;)
            ::pause();
    }
    // The first rename has been made: stop the run.
    char event[sizeof(struct inotify_event) + NAME_MAX + 1];
    ASSERT_GT(::read(watch, event, sizeof event), 0);
    ::kill(pid, SIGTERM);
    ::close(watch);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    int renamed = 0;
    for (int i = 0; i < kOutputs; ++i)
        renamed += contents(dir / std::to_string(i)) == "new";
    EXPECT_EQ(renamed, kOutputs);
    EXPECT_EQ(entries(dir).size(), static_cast<std::size_t>(kOutputs));
}

TEST(SameFile, LinksAndSpellingsOfOneFile) {
    const TempDir scratch;
    const fs::path &dir = scratch.path();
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
