// The tracing helper skips only where the system forbids tracing: each row runs it in a process
// of its own under a seccomp filter that makes one system call (or one ptrace request) fail, and
// reads what it reported. Only the child's request to be traced refused with EPERM means "no
// tracing here"; every other failure is an error the test must see.
#include "tests/support/FileSystemChanges.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The low half of the first argument, where the request of a ptrace call is.
constexpr std::size_t kFirstArgument =
    offsetof(seccomp_data, args) + (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 4);

// Makes `call` (only with `request` as its first argument, when given) fail with `error` in
// this process and its children from now on. false when no filter can be installed.
bool failSystemCall(long call, std::optional<unsigned> request, int error) {
    const auto fails = static_cast<unsigned>(SECCOMP_RET_ERRNO | static_cast<unsigned>(error));
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0,
                 static_cast<unsigned char>(request ? 3 : 1)),
    };
    if (request) {
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFirstArgument));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, *request, 0, 1));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, fails));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

struct Failure {
    long call;
    std::optional<unsigned> request;
    int error;
};

// What traceChanges reported, run with `failure` in force: "forbidden", "status N" or the
// text of the error it threw; "no filter" when the filter could not be installed.
std::string reportUnder(const std::optional<Failure> &failure) {
    int said[2];
    if (::pipe(said) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(said[0]);
        std::string text;
        if (failure && !failSystemCall(failure->call, failure->request, failure->error)) {
            text = "no filter";
        } else {
            try {
                const int status = testing_support::traceChanges(
                    [] { return ::unlink("/nonexistent/file") == 0 ? 1 : 0; },
                    [](pid_t, int, const char *) {});
                text = status == testing_support::kTracingForbidden
                           ? "forbidden"
                           : "status " + std::to_string(status);
            } catch (const std::system_error &error) {
                text = error.what();
            }
        }
        const bool written =
            ::write(said[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(said[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(said[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(said[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

TEST(TraceChanges, OnlyARefusedRequestToBeTracedIsASkip) {
    const std::string untraced = reportUnder(std::nullopt);
    if (untraced == "forbidden")
        GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_EQ(untraced, "status 0");
    if (reportUnder(Failure{SYS_getppid, std::nullopt, EPERM}) == "no filter")
        GTEST_SKIP() << "no seccomp filter can be installed here";

    const struct {
        const char *name;
        Failure failure;
        const char *report;
    } rows[] = {
        {"request to be traced refused", {SYS_ptrace, PTRACE_TRACEME, EPERM}, "forbidden"},
        {"request to be traced failing otherwise",
         {SYS_ptrace, PTRACE_TRACEME, EIO},
         "PTRACE_TRACEME: Input/output error"},
        {"options refused",
         {SYS_ptrace, PTRACE_SETOPTIONS, EPERM},
         "PTRACE_SETOPTIONS: Operation not permitted"},
        {"resuming failing",
         {SYS_ptrace, PTRACE_SYSCALL, EIO},
         "PTRACE_SYSCALL: Input/output error"},
        {"stop unreadable",
         {SYS_ptrace, PTRACE_GET_SYSCALL_INFO, EIO},
         "PTRACE_GET_SYSCALL_INFO: Input/output error"},
        {"wait failing", {SYS_wait4, std::nullopt, ECHILD}, "waitpid: No child processes"},
        {"fork failing",
         {SYS_clone, std::nullopt, EAGAIN},
         "fork: Resource temporarily unavailable"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(reportUnder(row.failure), row.report) << row.name;
}

} // namespace
