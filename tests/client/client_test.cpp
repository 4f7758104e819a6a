// vorn_client: the command text, the result file with its trailer, the status and error
// lines, the listing of the search command, and the program's exit statuses.
#include "client_test_support.h"

#include "client/commands.h"
#include "common/notice.h"
#include "tests/support/ChildDeadline.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/SocketEntry.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace client_test;
using vornapi_test::setEnv;
using vornapi_test::unsetEnv;

namespace {

const std::string kListing = "std\n alu\n  adder\n  mult\n  adder\n reg\n  regfile\n"
                             "std2\n alu\n  adder\n"
                             "ext\n alu\n  adder\n";
const std::string kSuccess = "\n.\n1000\n.\n";
const std::string kFailure = "\n.\n5000\n.\n";

std::string syntaxError(const std::string &command) {
    return "vorn_server: Error: command syntax error. \"" + command + "\"\n";
}

TEST_F(ClientTest, CommandTextAndResultFile) {
    const std::string notSupported = " command not supported\n";
    check({
        {"search()", kListing + kSuccess, "", true},
        {" search ( \t)  ", kListing + kSuccess, "", true},
        {"search  trailing words()", kListing + kSuccess, "", true},
        // Syntax errors after the notice lines were written leave them alone, no trailer.
        {"search(x)", "@NOTICE@", syntaxError("search(x)"), false},
        {"search() x", "@NOTICE@", syntaxError("search() x"), false},
        {"search(", "@NOTICE@", syntaxError("search("), false},
        // Without a command word the result file is not touched.
        {"search", "@OLDER@", syntaxError("search"), false},
        {"(x)", "@OLDER@", syntaxError("(x)"), false},
        {"  (x)", "@OLDER@", syntaxError("  (x)"), false},
        // An unknown command removes the result file: no older answer stands for this run.
        {"searchx()", std::nullopt, "vorn_server: Error: \"searchx()\"" + notSupported, false},
        {"parameterx(a,rt)", std::nullopt,
         "vorn_server: Error: \"parameterx(a,rt)\"" + notSupported, false},
    });
}

TEST_F(ClientTest, SearchListingKeepsItsOwnState) {
    // Values of the variables at start do not hide the first library's or class's line.
    setEnv("VORN_LIBRARY", "std");
    setEnv("VORN_CLASS", "alu");
    check({{"search()", kListing + kSuccess, "", true}});
    unsetEnv("VORN_LIBRARY");
    unsetEnv("VORN_CLASS");

    // One class per library, equal class names: a class line after every library line.
    vornapi_test::writeFile(root() / "vorndbstruct",
                            "<VORN_Structure>\n"
                            "<library name=\"a\"><class name=\"c\"><model> m1 </model>\n"
                            "<model> m2 </model></class></library>\n"
                            "<library name=\"b\"><class name=\"c\"><model> m3 </model>\n"
                            "</class><class name=\"d\"><model> m4 </model></class></library>\n"
                            "</VORN_Structure>\n");
    check({{"search()", "a\n c\n  m1\n  m2\nb\n c\n  m3\n d\n  m4\n" + kSuccess, "", true}});
}

TEST_F(ClientTest, SearchFailures) {
    // The listing fails: both error lines, the failure trailer after an emptied file.
    unsetEnv("VORNROOT");
    check({{"search()", kFailure,
            "vorn_server: Error: vorn_basic_list_models(62)\n"
            "vorn_server: Error: vorn_netif_search(62)\n",
            true}});
    setEnv("VORNROOT", root().string());
    vornapi_test::writeFile(root() / "vorndbstruct", "<VORN_Structure>\n</VORN_Structure>\n");
    check({{"search()", kFailure,
            "vorn_server: Error: vorn_basic_list_models(3)\n"
            "vorn_server: Error: vorn_netif_search(3)\n",
            true}});

    // The result file cannot be opened at all: a missing folder, a directory, a socket. No
    // answer is written, so the run fails.
    const auto socketPath = root() / "socket";
    ASSERT_TRUE(testing_support::makeSocketEntry(socketPath));
    const std::pair<std::string, std::string> unopenable[] = {
        {(root() / "no/such/dir/result").string(), "No such file or directory"},
        {root().string(), "Is a directory"},
        {socketPath.string(), "No such device or address"}};
    for (const auto &[path, reason] : unopenable) {
        const ClientResult got = run({"search()", path});
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.err, "vorn_server: Error: cannot open result file. \"" + path +
                               "\": " + reason + "\n");
        EXPECT_EQ(got.out, "vorn_server: \"search()\" received.\n"
                           "vorn_server: \"search()\" not finished normally(-1).\n");
    }
}

TEST_F(ClientTest, BrokenModelTextsAreReportedAndSkipped) {
    // An empty model, an empty library name: one error line each, the listing goes on.
    vornapi_test::writeFile(root() / "vorndbstruct",
                            "<VORN_Structure>\n"
                            "<library name=\"a\"><class name=\"c\"><model> m1 </model>\n"
                            "<model>  </model><model> m2 </model></class></library>\n"
                            "<library name=\"\"><class name=\"c\"><model> m3 </model>\n"
                            "</class></library>\n"
                            "<library name=\"b\"><class name=\"c\"><model> m4 </model>\n"
                            "<model> " +
                                std::string(256, 'x') +
                                " </model>\n"
                                "</class></library>\n"
                                "</VORN_Structure>\n");
    // A name longer than 255 characters is refused the same way.
    const std::string systemError = "vorn_server: Error: VORN-DBMS system error.\n";
    const std::string listing = "a\n c\n  m1\n  m2\nb\n c\n  m4\n" + kSuccess;
    const std::string errors = systemError + systemError + systemError;
    check({{"search()", listing, errors, true},
           {"search(" + std::string(1000, ' ') + ")", listing, errors, true}});
}

// The program itself: its exit statuses and the result on standard output.
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Starts the program with standard output and error on files, standard output opened with
// outFlags (O_TRUNC, or O_APPEND as ">>" opens it); inChild runs in the child before the program
// starts.
pid_t startProgram(const std::vector<std::string> &args, const std::filesystem::path &outPath,
                   const std::filesystem::path &errPath,
                   const std::function<void()> &inChild = nullptr, int outFlags = O_TRUNC) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (inChild)
            inChild();
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | outFlags, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char *> argv{const_cast<char *>(VORN_CLIENT_PROGRAM)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

ProgramRun runProgram(const std::vector<std::string> &args, const std::filesystem::path &dir,
                      const std::function<void()> &inChild = nullptr,
                      std::filesystem::path outPath = {}) {
    if (outPath.empty())
        outPath = dir / "stdout.txt";
    const auto errPath = dir / "stderr.txt";
    const pid_t pid = startProgram(args, outPath, errPath, inChild);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            outPath == "/dev/full" ? "" : vornapi_test::readFile(outPath),
            vornapi_test::readFile(errPath)};
}

// runProgram for a run that might wait for ever: status -1 when it has not ended within half a
// minute (it is killed then).
ProgramRun runProgramWithin(const std::vector<std::string> &args,
                            const std::filesystem::path &dir) {
    const auto outPath = dir / "stdout.txt";
    const auto errPath = dir / "stderr.txt";
    const pid_t pid = startProgram(args, outPath, errPath);
    const std::optional<int> status = testing_support::waitWithin(pid, std::chrono::seconds(30));
    return {status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1,
            vornapi_test::readFile(outPath), vornapi_test::readFile(errPath)};
}

// A database file that is a FIFO or holds a NUL byte fails the query at once with the library's
// cannot-read code and the failure trailer, never with a part of the answer as a success.
TEST_F(ClientTest, DatabaseFilesThatCannotBeReadWholeFailTheQuery) {
    const auto failed = [](const std::string &call, const std::string &step) {
        return "vorn_server: Error: " + call + "(16)\nvorn_server: Error: vorn_netif_" + step +
               "(16)\n";
    };
    const std::string parameter = "parameter(adder,rt)";
    const struct {
        const char *file;
        bool fifo; // else a NUL byte inside a name
        std::string command;
        std::string result; // date masked
        std::string err;
    } rows[] = {
        {"vorndbstruct", true, "search()", kFailure, failed("vorn_basic_list_models", "search")},
        {"vorndbstruct", false, "search()", kFailure, failed("vorn_basic_list_models", "search")},
        {"vorndbstruct", true, parameter, noticeLines() + kFailure,
         failed("vorn_basic_search", "parameter")},
        {"std/alu/adder.vorn", true, parameter, noticeLines() + kFailure,
         failed("vorn_flist_all_param_entry", "parameter")},
        {"std/alu/adder.vorn", false, parameter, noticeLines() + kFailure,
         failed("vorn_flist_all_param_entry", "parameter")},
    };
    for (const auto &row : rows) {
        const auto path = root() / row.file;
        const std::string original = vornapi_test::readFile(path);
        std::filesystem::remove(path);
        if (row.fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
        } else {
            std::string text = original;
            text.insert(text.find("</", text.size() / 2) - 2, 1, '\0');
            vornapi_test::writeFile(path, text);
        }
        const std::string label = std::string(row.file) + " " + row.command;
        const ProgramRun got = runProgramWithin({row.command, resultPath()}, root());
        EXPECT_EQ(got.status, 0) << label;
        EXPECT_EQ(got.err, row.err) << label;
        EXPECT_EQ(got.out, "vorn_server: \"" + row.command + "\" received.\nvorn_server: \"" +
                               row.command + "\" finished normally.\n")
            << label;
        EXPECT_EQ(maskDate(vornapi_test::readFile(resultPath())), row.result) << label;
        std::filesystem::remove(path);
        vornapi_test::writeFile(path, original);
    }
}

// Watches a folder for new entries from its construction on.
class EntryWatch {
public:
    explicit EntryWatch(const std::filesystem::path &dir)
        : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    EntryWatch(const EntryWatch &) = delete;
    EntryWatch &operator=(const EntryWatch &) = delete;
    ~EntryWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits (a minute at most) until `entry` appears in the watched folder; true when it did.
bool waitForEntry(const EntryWatch &watch, const std::filesystem::path &entry) {
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;) {
        if (std::filesystem::exists(entry))
            return true;
        pollfd ready{watch.fd(), POLLIN, 0};
        if (::poll(&ready, 1, 60000) != 1 || !(ready.revents & POLLIN))
            return false;
        while (::read(watch.fd(), buffer, sizeof buffer) > 0) {
        }
    }
}

size_t tempResults(const std::filesystem::path &dir) {
    size_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        count += entry.path().filename().string().rfind("_vorn_netif_", 0) == 0;
    return count;
}

TEST_F(ClientTest, ProgramStatusesAndStandardOutput) {
    const std::string usage = std::string("    ") + orvane::noticeText() + " \n" +
                              "Usage: vorn_client cmd [filename]\n"
                              "  cmd       VORN command\n"
                              "              parameter(model_name,design_level)\n"
                              "              function(model_name,design_level,params)\n"
                              "              portinfo(model_name,design_level,params)\n"
                              "              shape(area,model_name,design_level,params)\n"
                              "              timing(delay,model_name,design_level,params)\n"
                              "              power(power,model_name,design_level,params)\n"
                              "              search()\n"
                              "  filename  output filename\n";
    const auto lines = [](const std::string &command, const char *end) {
        return "vorn_server: \"" + command + "\" received.\nvorn_server: \"" + command + "\" " +
               end + "\n";
    };
    const std::string timing = "timing(delay,nomodel,rt,bit_width=32:priority=area)";
    const std::string cannotWrite =
        "vorn_server: Error: cannot write result file. \"/dev/full\": No space left on device\n";
    // The temporary result file goes into TMPDIR and is removed at the end of the run.
    const vornapi_test::EnvGuard keepTmpdir("TMPDIR");
    const auto tmpdir = root() / "tmp";
    std::filesystem::create_directory(tmpdir);
    setEnv("TMPDIR", tmpdir.string());

    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out; // date masked
        std::string err;
    };
    const std::vector<Row> rows = {
        {{}, 1, "", usage},
        {{"search()", "a", "b"}, 1, "", usage},
        // Without a file name the whole result, trailer included, goes to standard output.
        {{"search()"}, 0, lines("search()", "finished normally.") + kListing + kSuccess, ""},
        {{"search(x)"},
         0,
         lines("search(x)", "not finished normally(-1).") + noticeLines(),
         syntaxError("search(x)")},
        // An unknown command leaves no result to copy.
        {{"searchx()"},
         0,
         lines("searchx()", "not finished normally(-1)."),
         "vorn_server: Error: \"searchx()\" command not supported\n"},
        // A result that cannot be written is never reported as finished.
        {{"search()", "/dev/full"},
         1,
         lines("search()", "not finished normally(-1)."),
         cannotWrite},
        {{"search(x)", "/dev/full"},
         1,
         lines("search(x)", "not finished normally(-1)."),
         syntaxError("search(x)") + cannotWrite},
        {{timing, "/dev/full"},
         1,
         lines(timing, "not finished normally(-1)."),
         "vorn_server: Error: vorn_basic_search(3)\nvorn_server: Error: vorn_netif_timing(3)\n" +
             cannotWrite},
    };
    for (const Row &row : rows) {
        const ProgramRun got = runProgram(row.args, root());
        const std::string label = row.args.empty() ? "(none)" : row.args[0];
        EXPECT_EQ(got.status, row.status) << label;
        EXPECT_EQ(maskDate(got.out), row.out) << label;
        EXPECT_EQ(got.err, row.err) << label;
        EXPECT_EQ(tempResults(tmpdir), 0u) << label;
    }

    // A TMPDIR where no file can be made stops the run with the library's code and the reason.
    vornapi_test::writeFile(root() / "plain", "");
    const std::pair<std::string, std::string> unusable[] = {
        {"missing", "No such file or directory"}, {"plain", "Not a directory"}};
    for (const auto &[name, reason] : unusable) {
        setEnv("TMPDIR", (root() / name).string());
        const ProgramRun noTemp = runProgram({"search()"}, root());
        EXPECT_EQ(noTemp.status, 77);
        EXPECT_EQ(noTemp.err, "vorn_server: Error: vorn_netif_main(77)\n"
                              "vorn_server: Error: cannot make a temporary file in " +
                                  (root() / name).string() + " (TMPDIR): " + reason + "\n");
    }
}

TEST_F(ClientTest, StandardOutputThatCannotBeWrittenIsNamed) {
    const std::string line =
        "vorn_server: Error: cannot write standard output: No space left on device\n";
    vornapi_test::writeFile(resultPath(), "older\n");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"search()", resultPath()}, {"search()"}, {"search(x)"}}) {
        const ProgramRun got = runProgram(args, root(), nullptr, "/dev/full");
        EXPECT_EQ(got.status, 1) << args.size();
        const std::string expected =
            args[0] == "search(x)" ? syntaxError("search(x)") + line : line;
        EXPECT_EQ(got.err, expected) << args.size();
    }
    // The status lines were lost before the answer was published: the older file stays.
    EXPECT_EQ(vornapi_test::readFile(resultPath()), "older\n");

    // So does a broken pipe: standard output a FIFO whose only reader goes when the program
    // starts.
    const auto fifo = root() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = startProgram({"search()", resultPath()}, fifo, root() / "stderr.txt",
                                   [&] { ::open(fifo.c_str(), O_RDWR | O_CLOEXEC); });
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(vornapi_test::readFile(root() / "stderr.txt"),
              "vorn_server: Error: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(vornapi_test::readFile(resultPath()), "older\n");
}

// The result file named by standard output (a link to /dev/stdout, as /dev/stdout itself is)
// with standard output appended to a log (">> build.log"): the answer is added to the log after
// its older text; an unknown command leaves the log and the link as they are.
TEST_F(ClientTest, StandardOutputNamedAsResultFileIsWrittenThrough) {
    const auto log = root() / "build.log";
    const auto standardOutput = root() / "stdout";
    std::filesystem::create_symlink("/dev/stdout", standardOutput);
    const std::pair<std::string, std::string> runs[] = {
        {"search()", "vorn_server: \"search()\" received.\n" + kListing + kSuccess +
                         "vorn_server: \"search()\" finished normally.\n"},
        {"list()", "vorn_server: \"list()\" received.\n"
                   "vorn_server: \"list()\" not finished normally(-1).\n"}};
    for (const auto &[command, added] : runs) {
        vornapi_test::writeFile(log, "EARLIER\n");
        const pid_t pid = startProgram({command, standardOutput.string()}, log,
                                       root() / "stderr.txt", nullptr, O_APPEND);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " " << status;
        EXPECT_EQ(vornapi_test::readFile(log), "EARLIER\n" + added) << command;
        EXPECT_TRUE(std::filesystem::is_symlink(standardOutput)) << command;
    }
    EXPECT_EQ(testing_support::leftTemporaries(root()), "");
}

// A result file of one's own that one may not write is refused, as a shell redirection refuses
// it (as an unprivileged user: the tests' own, or nobody's when they run as root).
TEST_F(ClientTest, ReadOnlyResultFileIsRefused) {
    const bool asRoot = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        // A build in a folder that user cannot reach leaves the test out.
        const pid_t probe = ::fork();
        if (probe == 0)
            ::_exit(::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
                            ::access(VORN_CLIENT_PROGRAM, X_OK) == 0
                        ? 0
                        : 1);
        int probeStatus = 0;
        ::waitpid(probe, &probeStatus, 0);
        if (!WIFEXITED(probeStatus) || WEXITSTATUS(probeStatus) != 0)
            GTEST_SKIP() << "uid 65534 cannot reach " << VORN_CLIENT_PROGRAM;
    }
    const testing_support::TempDir scratch;
    const std::filesystem::path &dir = scratch.path();
    const auto result = dir / "result.txt";
    vornapi_test::writeFile(result, "older\n");
    ::chmod(result.c_str(), 0444);
    if (asRoot) {
        ::chmod(dir.c_str(), 0755);
        ::chown(dir.c_str(), kNobody, kNobody);
        ::chown(result.c_str(), kNobody, kNobody);
    }
    const ProgramRun got = runProgram({"search()", result.string()}, dir, [&] {
        if (asRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
    });
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "vorn_server: Error: cannot open result file. \"" + result.string() +
                           "\": Permission denied\n");
    EXPECT_EQ(vornapi_test::readFile(result), "older\n");
}

TEST_F(ClientTest, ARunThatCannotFinishLeavesTheOlderResultFile) {
    const std::string older = "an older answer\n";
    // A listing of some size, so that a file size limit can cut the answer but not the
    // status lines.
    std::string structure = "<VORN_Structure>\n<library name=\"big\"><class name=\"c\">\n";
    for (int i = 0; i < 300; ++i)
        structure += "<model> model" + std::to_string(i) + " </model>\n";
    vornapi_test::writeFile(root() / "vorndbstruct",
                            structure + "</class></library>\n</VORN_Structure>\n");
    const auto full = root() / "full.txt";
    ASSERT_EQ(runProgram({"search()", full.string()}, root()).status, 0);
    const auto size = std::filesystem::file_size(full);
    ASSERT_GT(size, 2000u);

    // The disk fills up while the answer is written: older file kept, one error line, 1.
    vornapi_test::writeFile(resultPath(), older);
    const ProgramRun cut = runProgram({"search()", resultPath()}, root(), [size] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{size - 5, size - 5};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "vorn_server: Error: cannot write result file. \"" + resultPath() +
                           "\": File too large\n");
    EXPECT_EQ(maskDate(cut.out), "vorn_server: \"search()\" received.\n"
                                 "vorn_server: \"search()\" not finished normally(-1).\n");
    EXPECT_EQ(vornapi_test::readFile(resultPath()), older);
    EXPECT_EQ(testing_support::leftTemporaries(root()), "");

    // The run is stopped while its query waits for a method script.
    vornapi_test::writeFile(root() / "std/alu/sleepy.vorn",
                            "<VORN>\n<model_name> sleepy </model_name>\n\t<model>\n"
                            "\t\t<design_level> rt </design_level>\n\t\t<parameter>\n"
                            "\t\t</parameter>\n\t\t<function_port>\n\t\t  <script>\n"
                            "<![CDATA[open(my $f, '>', $ENV{VORN_TEST_MARK}) or exit 2; close $f;\n"
                            "sleep 30;]]>\n\t\t  </script>\n\t\t</function_port>\n"
                            "\t</model>\n</VORN>\n");
    vornapi_test::writeFile(root() / "vorndbstruct",
                            "<VORN_Structure>\n<library name=\"std\"><class name=\"alu\">\n"
                            "<model> sleepy </model>\n</class></library>\n</VORN_Structure>\n");
    const auto mark = root() / "query-started";
    setEnv("VORN_TEST_MARK", mark.string());
    const EntryWatch watch(root());
    const pid_t client =
        startProgram({"portinfo(sleepy,rt, )", resultPath()}, root() / "stdout.txt",
                     root() / "stderr.txt", [] { ::setpgid(0, 0); });
    EXPECT_TRUE(waitForEntry(watch, mark)) << vornapi_test::readFile(root() / "stderr.txt");
    ::kill(-client, SIGTERM);
    int status = 0;
    ::waitpid(client, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    unsetEnv("VORN_TEST_MARK");
    EXPECT_EQ(vornapi_test::readFile(resultPath()), older);
    EXPECT_EQ(testing_support::leftTemporaries(root()), "");
}

} // namespace
