// How long a model script and what it starts live, and how its status reaches the call: all of
// it ends before the call returns, whatever the caller does with SIGCHLD, and a script ended
// before it ended on its own gives no answer.
#include "query_fixture.h"

#include "common/temporary_files.h"
#include "tests/support/ChildDeadline.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vornapi_test;

namespace {

// The model "answer", whose script prints "answer".
class ScriptLifetimeTest : public QueryDbTest {
protected:
    void SetUp() override {
        QueryDbTest::SetUp();
        writeScriptModel("answer", "print 'answer';");
    }
};

constexpr std::chrono::seconds kLimit(20);

// The port information a script model answers: the call's code, and the text when it gave one.
struct Answer {
    int rc = -1;
    std::string text;
};

Answer portInfo(const std::string &model, const char *params = "") {
    char buffer[256] = "";
    Answer answer;
    answer.rc = vorn_basic_portinfo(buffer, sizeof buffer, model.c_str(), kRt, params);
    if (answer.rc == VORN_OK)
        answer.text = buffer;
    return answer;
}

// Both ends of a pipe, closed when it goes.
struct Pipe {
    int read = -1;
    int write = -1;
    explicit Pipe(int flags = O_CLOEXEC) {
        int ends[2];
        if (::pipe2(ends, flags) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

// Whether `fd` turns readable (a line, or its end) within the limit.
bool readableWithin(int fd, std::chrono::milliseconds limit) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(limit.count())) == 1;
}

// A line of numbers written to `fd`, read once it is there.
std::string lineFrom(int fd) {
    std::string line;
    char c = 0;
    while (readableWithin(fd, kLimit) && ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// The answer of the call made in a child process, the caller, once `prepare` has run there;
// nullopt when the caller did not end within the limit.
std::optional<Answer> answerInCaller(const std::string &model, const char *params,
                                     const std::function<void()> &prepare) {
    Pipe result;
    const pid_t caller = ::fork();
    if (caller == 0) {
        prepare();
        const Answer answer = portInfo(model, params);
        const std::string text = std::to_string(answer.rc) + " " + answer.text;
        ::write(result.write, text.data(), text.size());
        ::_exit(0);
    }
    result.closeWrite();
    const std::optional<int> status = testing_support::waitWithin(caller, kLimit);
    if (!status || !WIFEXITED(*status))
        return std::nullopt;
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = ::read(result.read, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    Answer answer;
    const std::size_t space = text.find(' ');
    answer.rc = std::stoi(text.substr(0, space));
    answer.text = text.substr(space + 1);
    return answer;
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// A script that starts a process of its own, logs that process's id and then ends: what it
// started has ended, and been reaped, by the time the call returns, however the script ended
// and however far the process went from it (a new session, its parent gone).
TEST_F(ScriptLifetimeTest, WhatAScriptStartedEndsBeforeTheCallReturns) {
    const std::string log = scratch("started");
    setEnv("VORN_TEST_LOG", log);
    // The process it starts: a child, or a grandchild in a session of its own whose parent has
    // ended. Either runs until it is killed.
    const std::string child = "my $p = fork() // exit 2;\n"
                              "if (!$p) { sleep 1 while 1; }\n";
    const std::string grandchild =
        "use POSIX ();\n"
        "pipe(my $r, my $w) or exit 2;\n"
        "my $c = fork() // exit 2;\n"
        "if (!$c) { close $r; POSIX::setsid(); my $g = fork() // exit 2;\n"
        "  if ($g) { print $w \"$g\\n\"; exit 0; } close $w; sleep 1 while 1; }\n"
        "close $w; my $p = <$r>; chomp $p; waitpid($c, 0);\n";
    const std::string logged = "open(my $log, '>', $ENV{VORN_TEST_LOG}) or exit 2;\n"
                               "print $log \"$p\\n\"; close $log;\n";
    const struct {
        const char *name;
        std::string source;
        int rc;
    } cases[] = {
        {"child_ok", child + logged + "print 'answer'; exit 0;", VORN_OK},
        {"session_ok", grandchild + logged + "print 'answer'; exit 0;", VORN_OK},
        {"child_given_up", child + logged + "print 'given up'; exit 100;", VORN_E_SCRIPT_EXIT},
        {"child_killed", child + logged + "kill 'KILL', $$;", VORN_E_PERL},
    };
    for (const auto &c : cases) {
        writeScriptModel(c.name, c.source);
        const Answer answer = portInfo(model(c.name));
        EXPECT_EQ(answer.rc, c.rc) << c.name;
        const pid_t started = std::stoi(readFile(log));
        EXPECT_TRUE(processGone(started)) << c.name << ": " << started << " outlived the call";
        ::kill(started, SIGKILL);
    }
}

// The interpreter's status reaches the call however the caller treats SIGCHLD: the library
// waits for no child of the caller's.
TEST_F(ScriptLifetimeTest, StatusReachesTheCallWhateverTheCallerDoesWithChildren) {
    const auto setChildren = [](void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, nullptr);
    };
    // A server's handler: reaps every child that ended, whoever waits for it.
    static void (*const reapEvery)(int) = [](int) {
        const int saved = errno;
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        errno = saved;
    };
    const struct {
        const char *name;
        void (*handler)(int);
    } cases[] = {{"default", SIG_DFL}, {"ignored", SIG_IGN}, {"reaped by a handler", reapEvery}};
    for (const auto &c : cases) {
        const std::optional<Answer> answer =
            answerInCaller(model("answer"), "", [&] { setChildren(c.handler); });
        ASSERT_TRUE(answer.has_value()) << c.name << ": the call did not end";
        EXPECT_EQ(answer->rc, VORN_OK) << c.name;
        EXPECT_EQ(answer->text, "answer") << c.name;
    }
}

// A script ended before it ended on its own, by its caller's order or with its keeper killed,
// gives no answer, whatever it printed; with the keeper killed, the interpreter ends too.
TEST_F(ScriptLifetimeTest, ScriptEndedBeforeItsEndGivesNoAnswer) {
    Pipe hold(0);
    setEnv("VORN_TEST_HOLD", std::to_string(hold.write));
    writeScriptModel("stopped", "$| = 1; print 'partial';\n"
                                "open(my $hold, '>&=', $ENV{VORN_TEST_HOLD}) or exit 2;\n"
                                "syswrite($hold, getppid() . \" $$\\n\");\n"
                                "sleep 1 while 1;\n");
    // The caller's own order (its signal handler's), and a kill from outside.
    for (const bool byCaller : {true, false}) {
        Answer answer;
        std::thread call([&] { answer = portInfo(model("stopped")); });
        const std::string ids = lineFrom(hold.read);
        const std::size_t space = ids.find(' ');
        ASSERT_NE(space, std::string::npos) << ids;
        const pid_t keeper = std::stoi(ids.substr(0, space));
        const pid_t interpreter = std::stoi(ids.substr(space + 1));
        const int interpreterEnd = static_cast<int>(::syscall(SYS_pidfd_open, interpreter, 0));
        ASSERT_GE(interpreterEnd, 0);
        if (byCaller) {
            ::kill(keeper, SIGTERM);
        } else {
            ::kill(keeper, SIGKILL);
            EXPECT_TRUE(readableWithin(interpreterEnd, kLimit)) << "the interpreter outlived it";
            ::kill(interpreter, SIGKILL);
        }
        call.join();
        ::close(interpreterEnd);
        EXPECT_EQ(answer.rc, VORN_E_PERL) << byCaller;
        // Ended and reaped by the keeper; killed on its own, the keeper leaves it to be reaped
        // by whoever adopts it.
        EXPECT_TRUE(!byCaller || processGone(interpreter));
    }
}

// The keeper holds none of the caller's descriptors: a pipe the caller closes ends for its
// reader while the script runs on.
TEST_F(ScriptLifetimeTest, CallersDescriptorsStayWithTheCaller) {
    Pipe hold(0);
    Pipe wake(0);
    setEnv("VORN_TEST_HOLD", std::to_string(hold.write));
    setEnv("VORN_TEST_WAKE", std::to_string(wake.read));
    writeScriptModel("waiting", "open(my $hold, '>&=', $ENV{VORN_TEST_HOLD}) or exit 2;\n"
                                "open(my $wake, '<&=', $ENV{VORN_TEST_WAKE}) or exit 2;\n"
                                "syswrite($hold, \"started\\n\"); sysread($wake, my $byte, 1);\n"
                                "print 'woken';\n");
    Pipe callers;
    Answer answer;
    std::thread call([&] { answer = portInfo(model("waiting")); });
    EXPECT_EQ(lineFrom(hold.read), "started");
    callers.closeWrite();
    EXPECT_TRUE(readableWithin(callers.read, kLimit)) << "another process holds the pipe";
    ::write(wake.write, "w", 1);
    call.join();
    EXPECT_EQ(answer.rc, VORN_OK);
    EXPECT_EQ(answer.text, "woken");
}

// Where the caller has closed its standard input and output, the script's own file takes
// descriptor 0 and its output descriptor 1 in the caller, close-on-exec as every descriptor the
// library opens; the output still reaches the script as its standard output.
TEST_F(ScriptLifetimeTest, CallerWithoutStandardInputAndOutput) {
    const std::optional<Answer> answer = answerInCaller(model("answer"), "", [] {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->rc, VORN_OK);
    EXPECT_EQ(answer->text, "answer");
}

// A script that ends by a signal the caller handles runs no handler of the caller: the caller's
// temporaries stay.
TEST_F(ScriptLifetimeTest, ScriptsSignalLeavesTheCallersTemporaries) {
    writeScriptModel("selfterm", "kill 'TERM', $$; print \"went on\\n\";");
    orvane::TemporaryFile callers = orvane::TemporaryFile::scratch("script_lifetime_");
    ASSERT_TRUE(callers.ok());
    EXPECT_EQ(portInfo(model("selfterm")).rc, VORN_E_PERL);
    EXPECT_TRUE(std::filesystem::exists(callers.path()));
}

// The interpreter is the first regular file of its name in PATH: a folder of that name before
// it is passed over.
TEST_F(ScriptLifetimeTest, FolderNamedAsTheInterpreterIsPassedOver) {
    const std::filesystem::path shadow = scratch("shadow");
    std::filesystem::create_directories(shadow / "perl");
    const char *path = std::getenv("PATH");
    EnvGuard saved("PATH");
    setEnv("PATH", shadow.string() + ":" + (path ? path : "/usr/bin:/bin"));
    const Answer answer = portInfo(model("answer"));
    EXPECT_EQ(answer.rc, VORN_OK);
    EXPECT_EQ(answer.text, "answer");
}

} // namespace
