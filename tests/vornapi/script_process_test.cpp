// The script process's own parts: the disposition of SIGCHLD the program starts with, and the
// keeper's ways to end its children and to drop the caller's descriptors. Each runs in a child
// process of its own, the caller, so that what it changes stays there.
#include "tests/support/ChildDeadline.h"
#include "vornapi/process_tree.h"
#include "vornapi/script_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

void setChildren(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, nullptr);
}

extern "C" void reapEvery(int) {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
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
    EXPECT_EQ(exitStatusInChild([] { return startsWithChildrenIgnored(reapEvery); }), 1);
}

// Each child is killed; one that is not is killed here once the limit has passed, so that
// none outlives the test.
TEST(ScriptProcess, KillChildrenOfEndsEveryChild) {
    EXPECT_EQ(exitStatusInChild([] {
                  pid_t children[3];
                  int ends[3];
                  for (std::size_t i = 0; i < 3; ++i) {
                      children[i] = ::fork();
                      if (children[i] == 0) {
                          ::pause();
                          ::_exit(0);
                      }
                      ends[i] = static_cast<int>(::syscall(SYS_pidfd_open, children[i], 0));
                  }
                  const bool listed = vornapi::killChildrenOf(::getpid());
                  bool killed = true;
                  for (std::size_t i = 0; i < 3; ++i) {
                      pollfd ended{ends[i], POLLIN, 0};
                      killed = killed && ::poll(&ended, 1, 5000) == 1;
                      ::kill(children[i], SIGKILL);
                      ::waitpid(children[i], nullptr, 0);
                  }
                  return listed && killed ? 0 : 1;
              }),
              0);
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

} // namespace
