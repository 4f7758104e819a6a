#include "tests/support/FileSystemChanges.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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
    default:
        return nullptr;
    }
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

} // namespace

int traceChanges(const std::function<int()> &body, const ChangeHook &atChange) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(126);
        ::raise(SIGSTOP);
        ::_exit(body());
    }
    int status = waitFor(child);
    if (status == -1 || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) !=
            0) {
        ::kill(child, SIGKILL);
        waitFor(child);
        return -1;
    }
    int changes = 0;
    const char *pending = nullptr;
    long deliver = 0;
    while (::ptrace(PTRACE_SYSCALL, child, nullptr, deliver) == 0) {
        deliver = 0;
        status = waitFor(child);
        if (status == -1 || WIFEXITED(status) || WIFSIGNALED(status))
            return status;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the child: it gets it as it would untraced.
            deliver = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0)
            continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            pending = changeOf(info.entry.nr, info.entry.args);
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            if (pending && !info.exit.is_error)
                atChange(child, ++changes, pending);
            pending = nullptr;
        }
    }
    ::kill(child, SIGKILL);
    waitFor(child);
    return -1;
}

} // namespace testing_support
