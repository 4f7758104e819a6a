#include "tests/support/FileSystemChanges.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace testing_support {

namespace {

// The kind of change a system call makes with these arguments, or nullptr for none.
const char *changeOf(std::uint64_t call, const std::uint64_t *args) {
    const auto creates = [](std::uint64_t flags) {
        return (flags & (O_CREAT | O_TRUNC)) != 0 ? "create" : nullptr;
    };
    switch (call) {
#ifdef SYS_open
    case SYS_open:
        return creates(args[1]);
#endif
#ifdef SYS_creat
    case SYS_creat:
        return "create";
#endif
    case SYS_openat:
        return creates(args[2]);
#ifdef SYS_mkdir
    case SYS_mkdir:
#endif
    case SYS_mkdirat:
        return "mkdir";
#ifdef SYS_link
    case SYS_link:
#endif
#ifdef SYS_symlink
    case SYS_symlink:
#endif
    case SYS_linkat:
    case SYS_symlinkat:
        return "link";
#ifdef SYS_rename
    case SYS_rename:
#endif
#ifdef SYS_renameat
    case SYS_renameat:
#endif
    case SYS_renameat2:
        return "rename";
#ifdef SYS_unlink
    case SYS_unlink:
        return "unlink";
#endif
#ifdef SYS_rmdir
    case SYS_rmdir:
        return "rmdir";
#endif
    case SYS_unlinkat:
        return (args[2] & AT_REMOVEDIR) != 0 ? "rmdir" : "unlink";
    case SYS_truncate:
    case SYS_ftruncate:
        return "truncate";
    default:
        return nullptr;
    }
}

[[noreturn]] void fail(const char *call) {
    throw std::system_error(errno, std::generic_category(), call);
}

// The child, killed and reaped unless its end was seen.
class TracedChild {
public:
    explicit TracedChild(pid_t pid) : pid_(pid) {}
    TracedChild(const TracedChild &) = delete;
    TracedChild &operator=(const TracedChild &) = delete;
    ~TracedChild() {
        if (ended_)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_t pid() const { return pid_; }

    // The child's next change of state; its end is remembered.
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0)
            if (errno != EINTR)
                fail("waitpid");
        ended_ = WIFEXITED(status) || WIFSIGNALED(status);
        return status;
    }

private:
    pid_t pid_;
    bool ended_ = false;
};

} // namespace

int traceChanges(const std::function<int()> &body, const ChangeHook &atChange) {
    const pid_t pid = ::fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        // The request's errno is the exit status of a child that never stops.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(errno);
        ::raise(SIGSTOP);
        ::_exit(body());
    }
    TracedChild child(pid);
    int status = child.wait();
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == EPERM)
            return kTracingForbidden;
        errno = WEXITSTATUS(status);
        fail("PTRACE_TRACEME");
    }
    if (!WIFSTOPPED(status)) {
        errno = ECHILD;
        fail("the child's stop before its body");
    }
    if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        fail("PTRACE_SETOPTIONS");
    int changes = 0;
    const char *pending = nullptr;
    long deliver = 0;
    for (;;) {
        // A child the hook killed is no longer stopped; its end is what the wait finds.
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0 && errno != ESRCH)
            fail("PTRACE_SYSCALL");
        deliver = 0;
        status = child.wait();
        if (WIFEXITED(status) || WIFSIGNALED(status))
            return status;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the child: it gets it as it would untraced.
            deliver = WSTOPSIG(status);
            continue;
        }
        // Every system-call stop is read: one passed over would pair the next exit with the
        // wrong entry.
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0)
            fail("PTRACE_GET_SYSCALL_INFO");
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            pending = changeOf(info.entry.nr, info.entry.args);
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            if (pending && !info.exit.is_error)
                atChange(pid, ++changes, pending);
            pending = nullptr;
        } else {
            errno = EPROTO;
            fail("PTRACE_GET_SYSCALL_INFO (a stop neither at entry nor at exit)");
        }
    }
}

} // namespace testing_support
