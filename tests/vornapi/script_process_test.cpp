// The script process's own parts: the disposition of SIGCHLD the program starts with, the
// keeper's ways to end its descendants and to drop the caller's descriptors, and its report. Each
// runs in a child process of its own, the caller, so that what it changes stays there.
#include "child_signals.h"
#include "tests/support/ChildDeadline.h"
#include "vornapi/keeper/caller_report.h"
#include "vornapi/keeper/keeper_events.h"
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
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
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
// through a pipe: both as Waiters, children before grandchildren. `fromThread`: the child forks
// the grandchild from a second thread, which then waits too, so that only that thread's list of
// children names it.
bool forkWaitersTwoDeep(Waiter &child, Waiter &grandchild, bool fromThread) {
    int ids[2];
    if (::pipe(ids) != 0)
        return false;
    child.pid = ::fork();
    if (child.pid == 0) {
        const auto forkBelow = [&] {
            const pid_t below = ::fork();
            if (below == 0) {
                ::pause();
                ::_exit(0);
            }
            ::write(ids[1], &below, sizeof below);
            ::pause();
        };
        if (fromThread)
            std::thread(forkBelow).join();
        else
            forkBelow();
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

// Whether the stat line `stat` (of a process or of a thread) shows one of `states`, waiting for
// that up to `limit`: a loaded machine may put off the change awaited.
bool statInStateWithin(const std::string &stat, const char *states,
                       std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        FILE *file = std::fopen(stat.c_str(), "r");
        char line[512] = "";
        const std::size_t n = file ? std::fread(line, 1, sizeof line - 1, file) : 0;
        if (file)
            std::fclose(file);
        line[n] = '\0';
        const char *end = std::strrchr(line, ')');
        if (end && end[1] == ' ' && end[2] != '\0' && std::strchr(states, end[2]))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Whether the stat line of the process `pid` shows one of `states`, waiting for that up to
// `limit`.
bool inStateWithin(pid_t pid, const char *states, std::chrono::milliseconds limit) {
    return statInStateWithin("/proc/" + std::to_string(pid) + "/stat", states, limit);
}

// Whether the process `pid` is stopped, waiting for that up to `limit`: it stops once it takes
// the signal, which a loaded machine may put off.
bool stoppedWithin(pid_t pid, std::chrono::milliseconds limit) {
    return inStateWithin(pid, "Tt", limit);
}

// Whether each thread of the process `pid` is stopped, or has ended (a main thread may end before
// the others), waiting for that up to `limit`: a thread that forks stops only once its fork is
// done.
bool everyThreadStoppedWithin(pid_t pid, std::chrono::milliseconds limit) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    DIR *listing = ::opendir(tasks.c_str());
    if (!listing)
        return false;
    bool stopped = true;
    while (const dirent *thread = ::readdir(listing))
        if (thread->d_name[0] != '.')
            stopped = stopped && statInStateWithin(tasks + thread->d_name + "/stat", "TtZ", limit);
    ::closedir(listing);
    return stopped;
}

// A round's walk stops every descendant, grandchildren as well as children, one forked by a
// second thread of its parent too, whether each process's children are found from its threads'
// lists or from the whole table; only then does the round kill them (what a killed child leaves
// comes to this process, their reaper), and they end. A folder that is no /proc showing this
// process is said to be one, and nothing is signalled. Each waiter that is not ended is killed
// here once the limit has passed, so that none outlives the test.
TEST(ScriptProcess, KillDescendantsEndsTheWholeTree) {
    using vornapi::ChildSource;
    using vornapi::DescendantsRound;
    constexpr std::chrono::seconds kSignalled(5);
    const struct {
        const char *proc;
        ChildSource source;
        DescendantsRound round;
        bool ended;
    } cases[] = {
        {"/proc", ChildSource::ListsWhereKept, DescendantsRound::Pending, true},
        {"/proc", ChildSource::WholeTable, DescendantsRound::Pending, true},
        {"/nonexistent/proc", ChildSource::ListsWhereKept, DescendantsRound::Unsearchable, false},
        {"/", ChildSource::ListsWhereKept, DescendantsRound::Unsearchable, false},
        {"/", ChildSource::WholeTable, DescendantsRound::Unsearchable, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exitStatusInChild([&] {
                      if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
                          return 2;
                      Waiter waiters[6];
                      for (std::size_t i = 0; i < 3; ++i)
                          if (!forkWaitersTwoDeep(waiters[i], waiters[i + 3], i == 2))
                              return 2;
                      vornapi::DescendantsEnd end(c.proc, c.source);
                      const bool searched = end.stopFound();
                      bool asExpected = searched == c.ended;
                      for (const Waiter &waiter : waiters)
                          asExpected = asExpected &&
                                       stoppedWithin(waiter.pid,
                                                     c.ended ? kSignalled
                                                             : std::chrono::seconds(0)) == c.ended;
                      const bool said = (searched ? end.killStopped() : end.round()) == c.round;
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
            << c.proc << (c.source == ChildSource::WholeTable ? ", whole table" : ", lists");
}

// Whether every child of this process, a reaper of its descendants, has ended and is reaped
// within `limit`; those left are killed then, and reaped.
bool childrenEndWithin(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t ended = ::waitpid(-1, nullptr, WNOHANG);
        if (ended < 0 && errno == ECHILD)
            return true;
        if (ended > 0)
            continue;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string list = "/proc/self/task/" + std::to_string(::getpid()) + "/children";
    if (FILE *children = std::fopen(list.c_str(), "r")) {
        for (int child = 0; std::fscanf(children, "%d", &child) == 1;)
            ::kill(child, SIGKILL);
        std::fclose(children);
    }
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
    return false;
}

// A process that never shows itself stopped does not hold the round: here the parent of a vfork
// child, which waits in the kernel until the child, stopped by the walk, execs or ends. Once the
// walks have made no progress for kSettleBound, the round kills what it stopped all the same,
// and both end.
TEST(ScriptProcess, ProcessNeverShownStoppedDoesNotHoldTheRound) {
    EXPECT_EQ(exitStatusInChild([] {
                  int ids[2];
                  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || ::pipe(ids) != 0)
                      return 2;
                  const pid_t parent = ::fork();
                  if (parent == 0) {
                      // Each ends with its parent, should the round never end.
                      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                      if (::vfork() == 0) {
                          ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                          const pid_t self = ::getpid();
                          ::write(ids[1], &self, sizeof self);
                          for (;;)
                              ::pause();
                      }
                      ::_exit(0);
                  }
                  pid_t vforked = -1;
                  if (parent < 0 || ::read(ids[0], &vforked, sizeof vforked) != sizeof vforked)
                      return 2;
                  const auto start = std::chrono::steady_clock::now();
                  vornapi::DescendantsEnd end("/proc");
                  const bool pending = end.round() == vornapi::DescendantsRound::Pending;
                  const auto took = std::chrono::steady_clock::now() - start;
                  const bool ended = childrenEndWithin(std::chrono::seconds(5));
                  const bool inTime = took < vornapi::kSettleBound + std::chrono::seconds(3);
                  return pending && ended && inTime ? 0 : 1;
              }),
              0);
}

// Makes this process's fork slow: splits its memory into tens of thousands of mappings, each of
// which a fork copies (pages of alternate rights, which the kernel cannot merge into one
// mapping). False when it could not.
bool makeForkSlow() {
    constexpr std::size_t kMappings = 30000;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void *area = ::mmap(nullptr, 2 * kMappings * page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return false;
    auto *bytes = static_cast<char *>(area);
    for (std::size_t i = 0; i < kMappings; ++i) {
        bytes[2 * i * page] = 1;
        ::mprotect(bytes + (2 * i + 1) * page, page, PROT_READ);
    }
    return true;
}

// A child that joins its parent's list after the walk has read that list (the parent forked as
// the walk stopped it, and a fork that copies tens of thousands of mappings is slow) is found by
// a later walk before anything is killed: the round kills it too, and nothing is left running.
// The kill waits here until the parent shows itself stopped, its fork done, as it would after a
// long walk of a large tree: a kill during the fork would abort it.
TEST(ScriptProcess, ChildForkedAfterItsParentWasWalkedIsKilled) {
    EXPECT_EQ(exitStatusInChild([] {
                  int ready[2];
                  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || ::pipe(ready) != 0)
                      return 2;
                  const pid_t parent = ::fork();
                  if (parent == 0) {
                      if (!makeForkSlow())
                          ::_exit(2);
                      ::write(ready[1], "r", 1);
                      ::fork();
                      for (;;)
                          ::pause();
                  }
                  char byte = 0;
                  if (parent < 0 || ::read(ready[0], &byte, 1) != 1)
                      return 2;
                  vornapi::DescendantsEnd end("/proc");
                  const bool found = end.stopFound() && stoppedWithin(parent, kLimit);
                  const bool pending = end.killStopped() == vornapi::DescendantsRound::Pending;
                  return found && pending && childrenEndWithin(std::chrono::seconds(5)) ? 0 : 1;
              }),
              0);
}

// The same where the parent's second thread forks while its main thread waits, or has ended (a
// zombie in its own stat line then): the parent shows itself stopped only once each of its
// threads does, the forking one too, so the round waits for the fork and kills its child as
// well. The kill waits here until every thread shows itself stopped.
TEST(ScriptProcess, ChildForkedByASecondThreadAfterItsParentWasWalkedIsKilled) {
    for (const bool mainEnds : {false, true})
        EXPECT_EQ(exitStatusInChild([mainEnds] {
                      int go[2];
                      int ready[2];
                      if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || ::pipe(go) != 0 ||
                          ::pipe2(ready, O_NONBLOCK) != 0)
                          return 2;
                      const pid_t parent = ::fork();
                      if (parent == 0) {
                          if (!makeForkSlow())
                              ::_exit(2);
                          std::thread([go, ready] {
                              char byte = 0;
                              ::read(go[0], &byte, 1);
                              ::write(ready[1], "r", 1);
                              ::fork();
                              for (;;)
                                  ::pause();
                          }).detach();
                          // This thread alone ends, with nothing unwound.
                          if (mainEnds)
                              ::syscall(SYS_exit, 0);
                          for (;;)
                              ::pause();
                      }
                      ::close(ready[1]);
                      // The fork starts only once the main thread waits, or has ended.
                      if (parent < 0 || !inStateWithin(parent, mainEnds ? "Z" : "S", kLimit) ||
                          ::write(go[1], "g", 1) != 1)
                          return 2;
                      // Read without sleeping: a reader woken by the write may take the thread's
                      // processor and stop the thread before its fork has begun, leaving no fork
                      // to wait for.
                      char byte = 0;
                      ssize_t got = 0;
                      while ((got = ::read(ready[0], &byte, 1)) < 0 && errno == EAGAIN) {
                      }
                      if (got != 1)
                          return 2;
                      vornapi::DescendantsEnd end("/proc");
                      const bool found =
                          end.stopFound() && everyThreadStoppedWithin(parent, kLimit);
                      const bool pending = end.killStopped() == vornapi::DescendantsRound::Pending;
                      return found && pending && childrenEndWithin(std::chrono::seconds(5)) ? 0 : 1;
                  }),
                  0)
            << (mainEnds ? "main thread ended" : "main thread waits");
}

// Leaves a child of this process whose main thread has ended while another runs on: 0, else 2.
int leaveChildWithoutMainThread() {
    const pid_t child = ::fork();
    if (child == 0) {
        std::thread([] {
            for (;;)
                ::pause();
        }).detach();
        // This thread alone ends, with nothing unwound.
        ::syscall(SYS_exit, 0);
    }
    return child > 0 && inStateWithin(child, "Z", kLimit) ? 0 : 2;
}

// Leaves a child of this process that this process, its tracer, holds in a tracing stop: 0, else
// 2, or kCannotTest where tracing is refused.
int leaveTracedChild() {
    const pid_t child = ::fork();
    if (child == 0)
        for (;;)
            ::pause();
    if (child < 0)
        return 2;
    if (::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) != 0)
        return kCannotTest;
    int status = 0;
    const bool held = ::ptrace(PTRACE_INTERRUPT, child, nullptr, nullptr) == 0 &&
                      ::waitpid(child, &status, 0) == child && WIFSTOPPED(status) &&
                      status >> 16 == PTRACE_EVENT_STOP;
    return held ? 0 : 2;
}

// A process that shows itself stopped otherwise than by its main thread's 'T' is seen stopped,
// so the round kills it without waiting for kSettleBound, and it ends: one whose main thread has
// ended while another runs on, a zombie in its own stat line, stopped or not, whose other thread
// tells; one held in a tracing stop ('t'). Well within the bound: a round that waits it out may
// come in just under it, the bound being counted in whole milliseconds.
TEST(ScriptProcess, LeaderlessOrTracedProcessIsSeenStopped) {
    const struct {
        const char *name;
        int (*leave)();
    } cases[] = {
        {"main thread ended", leaveChildWithoutMainThread},
        {"traced", leaveTracedChild},
    };
    for (const auto &c : cases) {
        const int status = exitStatusInChild([&] {
            if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
                return 2;
            const int left = c.leave();
            if (left != 0) {
                childrenEndWithin(std::chrono::milliseconds(0));
                return left;
            }
            const auto start = std::chrono::steady_clock::now();
            vornapi::DescendantsEnd end("/proc");
            const bool pending = end.round() == vornapi::DescendantsRound::Pending;
            const bool inTime =
                std::chrono::steady_clock::now() - start < vornapi::kSettleBound / 2;
            return pending && inTime && childrenEndWithin(std::chrono::seconds(5)) ? 0 : 1;
        });
        if (status == kCannotTest)
            GTEST_SKIP() << "ptrace refused";
        EXPECT_EQ(status, 0) << c.name;
    }
}

// Once what was killed is reaped, the next round finds nothing left.
TEST(ScriptProcess, KillDescendantsIsDoneWhenNoneIsLeft) {
    for (const vornapi::ChildSource source :
         {vornapi::ChildSource::ListsWhereKept, vornapi::ChildSource::WholeTable})
        EXPECT_EQ(exitStatusInChild([source] {
                      vornapi::DescendantsEnd end("/proc", source);
                      return end.round() == vornapi::DescendantsRound::Done ? 0 : 1;
                  }),
                  0);
}

// A caller that ordered its script's end (by its signal handler, as the temporaries' handler
// does) and still lives is told the keeper's report, figures of the leftovers' end included, and
// the keeper waits for its leave: only a caller that has ended is not told.
TEST(ScriptProcess, CallerThatOrderedTheEndIsTold) {
    constexpr int kOrder = SIGUSR1;
    EXPECT_EQ(exitStatusInChild([] {
                  int channel[2];
                  int ready[2];
                  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0 ||
                      ::pipe(ready) != 0)
                      return 2;
                  const pid_t caller = ::getpid();
                  const pid_t keeper = ::fork();
                  if (keeper == 0) {
                      sigset_t awaited;
                      sigemptyset(&awaited);
                      sigaddset(&awaited, SIGCHLD);
                      sigaddset(&awaited, kOrder);
                      ::sigprocmask(SIG_BLOCK, &awaited, nullptr);
                      vornapi::KeeperEvents events(caller, kOrder);
                      ::write(ready[1], "r", 1);
                      while (!events.endOrdered())
                          events.wait(-1);
                      vornapi::tellCaller(events, channel[1], {false, 7 << 8, {2, 1999, 9}});
                      ::_exit(events.callerEnded() ? 3 : 0);
                  }
                  ::close(channel[1]);
                  char byte = 0;
                  if (keeper < 0 || ::read(ready[0], &byte, 1) != 1)
                      return 2;
                  ::kill(keeper, kOrder);
                  const std::optional<vornapi::Report> report = vornapi::readReport(channel[0]);
                  // Still there, awaiting the leave.
                  const bool waits = ::waitpid(keeper, nullptr, WNOHANG) == 0;
                  vornapi::letKeeperGo(channel[0]);
                  int status = 0;
                  ::waitpid(keeper, &status, 0);
                  const bool told = report && !report->endedOnItsOwn && report->status == 7 << 8 &&
                                    report->leftovers.killingRounds == 2 &&
                                    report->leftovers.killed == 1999 &&
                                    report->leftovers.walks == 9;
                  return told && waits && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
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
        {"123 (perl) S 45 123 123 34816 123 4194560 ", vornapi::StatFields{'S', 45, 0}},
        {"9 (a) S 1 b) R 77 9 9 0", vornapi::StatFields{'R', 77, 0}},
        {"9 (x ) S 1 ) Z 3", vornapi::StatFields{'Z', 3, 0}},
        {"9 (new\nline)) D 2147483647 0", vornapi::StatFields{'D', 2147483647, 0}},
        {"9 (a) 3) S 45 9 9 0 -1 4194560 80 0 0 0 1 2 0 0 20 0 3 0 100 1000 50",
         vornapi::StatFields{'S', 45, 3}},
        {"9 (perl) S 45 9 9 0 -1 4194560 80 0 0 0 1 2 0 0 20 0 1", vornapi::StatFields{'S', 45, 1}},
        {"9 (perl) S 45 9 9 0 -1 4194560 80 0 0 0 1 2 0 0 20 0 x 0",
         vornapi::StatFields{'S', 45, 0}},
        {"9 (perl) S 45 9 9 0 -1 4194560 80 0 0 0 1 2 0 0 20 0", vornapi::StatFields{'S', 45, 0}},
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
            EXPECT_EQ(got->threads, c.fields->threads) << c.line;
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
