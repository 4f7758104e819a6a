// How long a model script and what it starts live, and how its status reaches the call: all of
// it ends before the call returns, whatever the caller does with SIGCHLD, and a script ended
// before it ended on its own gives no answer.
#include "child_signals.h"
#include "query_fixture.h"
#include "script_call.h"

#include "common/temporary_files.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

constexpr auto kLimit = kCallLimit;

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
    const struct {
        const char *name;
        void (*handler)(int);
        int flags;
        bool blocked;
    } cases[] = {{"default", SIG_DFL, 0, false},
                 {"ignored", SIG_IGN, 0, false},
                 {"reaped by a handler", reapEveryChild, 0, false},
                 {"not waited for (SA_NOCLDWAIT)", SIG_DFL, SA_NOCLDWAIT, false},
                 {"blocked", SIG_DFL, 0, true}};
    for (const auto &c : cases) {
        const std::optional<Answer> answer = answerInCaller(model("answer"), "", [&] {
            setChildren(c.handler, c.flags);
            if (c.blocked) {
                sigset_t children;
                sigemptyset(&children);
                sigaddset(&children, SIGCHLD);
                ::pthread_sigmask(SIG_BLOCK, &children, nullptr);
            }
        });
        if (!answer) {
            ADD_FAILURE() << c.name << ": the call did not end";
            continue;
        }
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
    // The caller's own order (as its signal handler gives it, from another of its threads while
    // the call waits), and a kill from outside.
    for (const bool byCaller : {true, false}) {
        Pipe order;
        CallerProcess caller(model("stopped"), "", [&order] {
            std::thread([&order] {
                pid_t keeper = 0;
                if (::read(order.read, &keeper, sizeof keeper) == sizeof keeper)
                    ::kill(keeper, SIGTERM);
            }).detach();
        });
        const std::string ids = lineFrom(hold.read);
        const std::size_t space = ids.find(' ');
        ASSERT_NE(space, std::string::npos) << ids;
        const pid_t keeper = std::stoi(ids.substr(0, space));
        const pid_t interpreter = std::stoi(ids.substr(space + 1));
        const int interpreterEnd = static_cast<int>(::syscall(SYS_pidfd_open, interpreter, 0));
        ASSERT_GE(interpreterEnd, 0);
        if (byCaller) {
            ::write(order.write, &keeper, sizeof keeper);
        } else {
            ::kill(keeper, SIGKILL);
            EXPECT_TRUE(readableWithin(interpreterEnd, kLimit)) << "the interpreter outlived it";
            ::kill(interpreter, SIGKILL);
        }
        const std::optional<Answer> answer = caller.answer();
        ::close(interpreterEnd);
        ASSERT_TRUE(answer.has_value()) << byCaller << ": the call did not end";
        EXPECT_EQ(answer->rc, VORN_E_PERL) << byCaller;
        // Ended and reaped by the keeper; killed on its own, the keeper leaves it to be reaped
        // by whoever adopts it.
        EXPECT_TRUE(!byCaller || processGone(interpreter));
    }
}

// The keeper holds none of the caller's descriptors, standard output and error included: a pipe
// the caller closes (from another thread, while the call waits) ends for its reader while the
// script runs on; on the caller's standard error, the script closes its own copy first.
TEST_F(ScriptLifetimeTest, CallersDescriptorsStayWithTheCaller) {
    Pipe hold(0);
    Pipe wake(0);
    setEnv("VORN_TEST_HOLD", std::to_string(hold.write));
    setEnv("VORN_TEST_WAKE", std::to_string(wake.read));
    const std::string waiting = "open(my $hold, '>&=', $ENV{VORN_TEST_HOLD}) or exit 2;\n"
                                "open(my $wake, '<&=', $ENV{VORN_TEST_WAKE}) or exit 2;\n"
                                "syswrite($hold, \"started\\n\"); sysread($wake, my $byte, 1);\n"
                                "print 'woken';\n";
    writeScriptModel("waiting", waiting);
    writeScriptModel("waiting_quiet", "close STDERR;\n" + waiting);
    const struct {
        const char *name;
        // The caller's descriptor that holds the pipe; -1: the one pipe() gave.
        int fd;
        const char *model;
    } cases[] = {
        {"a high descriptor", -1, "waiting"},
        {"standard output", STDOUT_FILENO, "waiting"},
        {"standard error", STDERR_FILENO, "waiting_quiet"},
    };
    for (const auto &c : cases) {
        Pipe callers;
        Pipe order;
        CallerProcess caller(model(c.model), "", [&] {
            int held = callers.write;
            if (c.fd >= 0) {
                ::dup2(callers.write, c.fd);
                callers.closeWrite();
                held = c.fd;
            }
            std::thread([&order, held] {
                char byte = 0;
                if (::read(order.read, &byte, 1) == 1)
                    ::close(held);
            }).detach();
        });
        callers.closeWrite();
        EXPECT_EQ(lineFrom(hold.read), "started") << c.name;
        ::write(order.write, "c", 1);
        char byte = 0;
        EXPECT_TRUE(readableWithin(callers.read, kLimit) && ::read(callers.read, &byte, 1) == 0)
            << c.name << ": another process holds the pipe";
        ::write(wake.write, "w", 1);
        const std::optional<Answer> answer = caller.answer();
        ASSERT_TRUE(answer.has_value()) << c.name << ": the call did not end";
        EXPECT_EQ(answer->rc, VORN_OK) << c.name;
        EXPECT_EQ(answer->text, "woken") << c.name;
    }
}

// Whether `signal` is no longer pending for `pid` (it has taken it), within the limit.
bool signalTakenWithin(pid_t pid, int signal, std::chrono::milliseconds limit) {
    const unsigned long long bit = 1ULL << (signal - 1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        bool pending = false;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
                pending = pending || (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
        if (!pending)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Only the caller orders the keeper to end the script: a SIGTERM another process sends the
// keeper, or the caller's whole process group while the caller ignores it, leaves the script
// running, and its answer reaches the call.
TEST_F(ScriptLifetimeTest, OnlyTheCallerOrdersTheEnd) {
    Pipe hold(0);
    Pipe wake(0);
    setEnv("VORN_TEST_HOLD", std::to_string(hold.write));
    setEnv("VORN_TEST_WAKE", std::to_string(wake.read));
    writeScriptModel("waiting", "open(my $hold, '>&=', $ENV{VORN_TEST_HOLD}) or exit 2;\n"
                                "open(my $wake, '<&=', $ENV{VORN_TEST_WAKE}) or exit 2;\n"
                                "syswrite($hold, getppid() . \"\\n\");\n"
                                "sysread($wake, my $byte, 1); print 'woken';\n");
    for (const bool toGroup : {true, false}) {
        CallerProcess caller(model("waiting"), "", [toGroup] {
            ::setpgid(0, 0);
            if (toGroup)
                ::signal(SIGTERM, SIG_IGN);
        });
        const pid_t keeper = std::stoi("0" + lineFrom(hold.read));
        ASSERT_GT(keeper, 0);
        ::kill(toGroup ? -caller.pid() : keeper, SIGTERM);
        EXPECT_TRUE(signalTakenWithin(keeper, SIGTERM, kLimit)) << toGroup;
        ::write(wake.write, "w", 1);
        const std::optional<Answer> answer = caller.answer();
        ASSERT_TRUE(answer.has_value()) << toGroup << ": the call did not end";
        EXPECT_EQ(answer->rc, VORN_OK) << toGroup;
        EXPECT_EQ(answer->text, "woken") << toGroup;
    }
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
