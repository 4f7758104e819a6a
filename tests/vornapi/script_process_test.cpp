// The script process's own parts: the disposition of SIGCHLD the program starts with, and the
// keeper's ways to end its descendants and to drop the caller's descriptors. Each runs in a
// child process of its own, the caller, so that what it changes stays there.
#include "child_signals.h"
#include "tests/support/ChildDeadline.h"
#include "vornapi/keeper/deadline.h"
#include "vornapi/keeper/process_table.h"
#include "vornapi/keeper/process_tree.h"
#include "vornapi/keeper/script_process.h"
#include "vornapi/keeper/stat_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using vornapi_test::reapEveryChild;
using vornapi_test::setChildren;

namespace {

constexpr std::chrono::seconds kLimit(20);

// The exit status of `body` run in a child process; -1 when it did not end well within the limit.
int exitStatusInChild(const std::function<int()> &body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    const std::optional<int> status = testing_support::waitWithin(child, kLimit);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// The program starts with SIGCHLD ignored exactly where the caller ignores it (the perl
// interpreter resets it at once, so a program that does not shows it): 0 when it does, 1 when
// it does not, 2 when the program could not be run.
int startsWithChildrenIgnored(void (*handler)(int)) {
    setChildren(handler);
    char name[] = "/tmp/script_process_XXXXXX";
    const int out = ::mkstemp(name);
    if (out < 0)
        return 2;
    ::unlink(name);
    // grep's status: 0 when the line shows SIGCHLD (17, the mask's bit 16) ignored.
    const std::optional<int> status = vornapi::runScriptProcess(
        "grep", {"-q", "^SigIgn:.*[13579bdf]....$", "/proc/self/status"}, out);
    ::close(out);
    if (!status || !WIFEXITED(*status))
        return 2;
    return WEXITSTATUS(*status);
}

TEST(ScriptProcess, ProgramInheritsTheCallersIgnoredChildren) {
    EXPECT_EQ(exitStatusInChild([] { return startsWithChildrenIgnored(SIG_IGN); }), 0);
    EXPECT_EQ(exitStatusInChild([] { return startsWithChildrenIgnored(SIG_DFL); }), 1);
    EXPECT_EQ(exitStatusInChild([] { return startsWithChildrenIgnored(reapEveryChild); }), 1);
}

// The exit status of a body that could not set up what it tests.
constexpr int kCannotTest = 77;

// Makes every poll of this process, and of the processes it starts, fail as a lack of kernel
// memory makes it fail; false when the kernel refuses.
bool failEveryPoll() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_poll
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_poll, 2, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ppoll, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOMEM),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A keeper whose wait fails takes that for its caller's end rather than waiting again at once,
// for ever: the call returns.
TEST(ScriptProcess, KeeperThatCannotWaitEnds) {
    const int status = exitStatusInChild([] {
        const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (out < 0 || !failEveryPoll())
            return kCannotTest;
        vornapi::runScriptProcess("true", {}, out);
        return 0;
    });
    if (status == kCannotTest)
        GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(status, 0) << "the call did not return";
}

// A script that leaves a process running, sends its id (an int) through the descriptor its
// first argument names and ends once a byte comes through the one its second names.
constexpr const char *kLeaveAndWait = "my $p = fork() // exit 2;\n"
                                      "if (!$p) { exec 'sleep', '60'; exit 2; }\n"
                                      "open(my $ids, '>&=', $ARGV[0]) or exit 2;\n"
                                      "syswrite($ids, pack('i', $p));\n"
                                      "open(my $go, '<&=', $ARGV[1]) or exit 2;\n"
                                      "sysread($go, my $byte, 1);\n";

// A leftover that is killed but cannot be reaped, a zombie held for its tracer (a thread of the
// caller) that does not wait for it, keeps the keeper looking until its deadline: the call
// answers then, the deadline a test gives in force.
TEST(ScriptProcess, CallAnswersAtTheLeftoverDeadline) {
    constexpr std::chrono::milliseconds kDeadline(300);
    const int status = exitStatusInChild([&] {
        const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        int ids[2];
        int go[2];
        int release[2];
        // What the keeper leaves comes here, to be reaped.
        if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || out < 0 || ::pipe(ids) != 0 ||
            ::pipe(go) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            return 2;
        pid_t leftover = -1;
        bool seized = false;
        // When the script is let go to end: the keeper's deadline runs from its end, later.
        auto start = std::chrono::steady_clock::now();
        std::thread tracer([&] {
            if (::read(ids[0], &leftover, sizeof leftover) == sizeof leftover)
                seized = ::ptrace(PTRACE_SEIZE, leftover, nullptr, nullptr) == 0;
            start = std::chrono::steady_clock::now();
            ::write(go[1], "g", 1);
            char byte = 0;
            ::read(release[0], &byte, 1);
            // Reaped as the tracer once killed.
            if (seized) {
                ::kill(leftover, SIGKILL);
                ::waitpid(leftover, nullptr, __WALL);
            }
        });
        const std::optional<int> answer = vornapi::runScriptProcess(
            "perl", {"-e", kLeaveAndWait, std::to_string(ids[1]), std::to_string(go[0])}, out,
            kDeadline);
        const auto answeredAt = std::chrono::steady_clock::now();
        ::write(release[1], "r", 1);
        tracer.join();
        const auto took = answeredAt - start;
        if (leftover > 0)
            ::kill(leftover, SIGKILL);
        while (::waitpid(-1, nullptr, 0) > 0) {
        }
        if (!seized)
            return kCannotTest;
        const bool answered = answer && WIFEXITED(*answer) && WEXITSTATUS(*answer) == 0;
        return answered && took >= kDeadline && took < vornapi::kLeftoverDeadline ? 0 : 1;
    });
    if (status == kCannotTest)
        GTEST_SKIP() << "ptrace refused";
    EXPECT_EQ(status, 0) << "the call did not answer at its deadline";
}

// A process that waits until it is killed, with a descriptor that turns readable when it ends.
struct Waiter {
    pid_t pid;
    int end;
};

// Forks a child that waits, and that first forks a grandchild that waits, its id sent back
// through a pipe: both as Waiters, children before grandchildren.
bool forkWaitersTwoDeep(Waiter &child, Waiter &grandchild) {
    int ids[2];
    if (::pipe(ids) != 0)
        return false;
    child.pid = ::fork();
    if (child.pid == 0) {
        const pid_t below = ::fork();
        if (below == 0) {
            ::pause();
            ::_exit(0);
        }
        ::write(ids[1], &below, sizeof below);
        ::pause();
        ::_exit(0);
    }
    ::close(ids[1]);
    grandchild.pid = -1;
    const bool got = child.pid > 0 && ::read(ids[0], &grandchild.pid, sizeof grandchild.pid) ==
                                          static_cast<ssize_t>(sizeof grandchild.pid);
    ::close(ids[0]);
    child.end = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
    grandchild.end = got ? static_cast<int>(::syscall(SYS_pidfd_open, grandchild.pid, 0)) : -1;
    return got && child.end >= 0 && grandchild.end >= 0;
}

// One round ends every descendant, grandchildren as well as children (what a killed child
// leaves comes to this process, their reaper); a folder that is no /proc showing this process
// is said to be one, and nothing is signalled; a round whose deadline has passed stops at once.
// Each waiter that is not ended is killed here once the limit has passed, so that none
// outlives the test.
TEST(ScriptProcess, KillDescendantsEndsTheWholeTree) {
    const struct {
        const char *proc;
        std::chrono::milliseconds deadline;
        vornapi::DescendantsRound round;
        bool ended;
    } cases[] = {
        {"/proc", kLimit, vornapi::DescendantsRound::Pending, true},
        {"/nonexistent/proc", kLimit, vornapi::DescendantsRound::Unsearchable, false},
        {"/", kLimit, vornapi::DescendantsRound::Unsearchable, false},
        {"/proc", std::chrono::milliseconds(0), vornapi::DescendantsRound::OutOfTime, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exitStatusInChild([&] {
                      if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
                          return 2;
                      Waiter waiters[6];
                      for (std::size_t i = 0; i < 3; ++i)
                          if (!forkWaitersTwoDeep(waiters[i], waiters[i + 3]))
                              return 2;
                      vornapi::ProcessTable table;
                      vornapi::Deadline deadline(c.deadline);
                      const bool said =
                          vornapi::killDescendants(c.proc, table, deadline) == c.round;
                      bool asExpected = true;
                      for (const Waiter &waiter : waiters) {
                          pollfd ended{waiter.end, POLLIN, 0};
                          asExpected =
                              asExpected && (::poll(&ended, 1, c.ended ? 5000 : 0) == 1) == c.ended;
                          ::kill(waiter.pid, SIGKILL);
                      }
                      while (::waitpid(-1, nullptr, 0) > 0) {
                      }
                      return said && asExpected ? 0 : 1;
                  }),
                  0)
            << c.proc << ", deadline " << c.deadline.count() << " ms";
}

// Once what was killed is reaped, the next round finds nothing left.
TEST(ScriptProcess, KillDescendantsIsDoneWhenNoneIsLeft) {
    EXPECT_EQ(exitStatusInChild([] {
                  vornapi::ProcessTable table;
                  vornapi::Deadline deadline(kLimit);
                  return vornapi::killDescendants("/proc", table, deadline) ==
                                 vornapi::DescendantsRound::Done
                             ? 0
                             : 1;
              }),
              0);
}

// The parent and state of a process from its stat line, whose command name may hold any text,
// that of the fields after it included.
TEST(ScriptProcess, StatLineGivesStateAndParent) {
    const struct {
        std::string line;
        std::optional<vornapi::StatFields> fields;
    } cases[] = {
        {"123 (perl) S 45 123 123 34816 123 4194560 ", vornapi::StatFields{'S', 45}},
        {"9 (a) S 1 b) R 77 9 9 0", vornapi::StatFields{'R', 77}},
        {"9 (x ) S 1 ) Z 3", vornapi::StatFields{'Z', 3}},
        {"9 (new\nline)) D 2147483647 0", vornapi::StatFields{'D', 2147483647}},
        {"9 (perl) S", std::nullopt},
        {"9 (perl) S ", std::nullopt},
        {"9 (perl) S 12x 4", std::nullopt},
        {"9 (perl) S 2147483648 0", std::nullopt},
        {"9 (perl", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<vornapi::StatFields> got =
            vornapi::parseStatLine(c.line.data(), c.line.size());
        ASSERT_EQ(got.has_value(), c.fields.has_value()) << c.line;
        if (got) {
            EXPECT_EQ(got->state, c.fields->state) << c.line;
            EXPECT_EQ(got->parent, c.fields->parent) << c.line;
        }
    }
}

// The listed descriptors from the first given on are closed, and none before it, where the
// kernel cannot close a range at once.
TEST(ScriptProcess, ListedDescriptorsAreClosed) {
    EXPECT_EQ(exitStatusInChild([] {
                  const int low = ::open("/dev/null", O_RDONLY);
                  const int high = ::fcntl(low, F_DUPFD, 200);
                  const int next = ::fcntl(low, F_DUPFD, 201);
                  if (low < 0 || high != 200 || next != 201)
                      return 2;
                  if (!vornapi::closeListedDescriptorsFrom(high))
                      return 2;
                  const bool closed = ::fcntl(high, F_GETFD) < 0 && ::fcntl(next, F_GETFD) < 0;
                  const bool kept = ::fcntl(low, F_GETFD) >= 0 && ::fcntl(0, F_GETFD) >= 0;
                  return closed && kept ? 0 : 1;
              }),
              0);
}

// The walk's own descriptor, listed before the last batch of entries, stays open until that
// batch is read: every listed descriptor is closed, in batches after it too.
TEST(ScriptProcess, ListedDescriptorsAreClosedPastTheWalksOwn) {
    EXPECT_EQ(exitStatusInChild([] {
                  const int null = ::open("/dev/null", O_RDONLY);
                  for (int fd = 300; fd < 700; ++fd)
                      if (::dup2(null, fd) != fd)
                          return 2;
                  // The walk's descriptor takes the lowest free number, below those.
                  if (!vornapi::closeListedDescriptorsFrom(STDERR_FILENO + 1))
                      return 2;
                  for (int fd = 300; fd < 700; ++fd)
                      if (::fcntl(fd, F_GETFD) >= 0)
                          return 1;
                  return 0;
              }),
              0);
}

} // namespace
