// Running a function in a child process whose changes to the file system a test follows one by
// one: the child is held still after each system call that creates, links, renames or removes a
// name or cuts a file short, while the test acts on it (sends a signal, changes a folder's mode),
// so that a test hits exactly the moment it means to, never by waiting.
#ifndef TESTS_SUPPORT_FILESYSTEMCHANGES_H
#define TESTS_SUPPORT_FILESYSTEMCHANGES_H

#include <functional>
#include <sys/types.h>

namespace testing_support {

// Called after the child's `change`-th change (from 1) succeeded; `call` names its kind
// ("create", "mkdir", "link", "rename", "unlink", "rmdir", "truncate").
using ChangeHook = std::function<void(pid_t child, int change, const char *call)>;

// What traceChanges gives when the system lets no process trace its child: the child's request
// to be traced (PTRACE_TRACEME) was refused with EPERM, as a security module or a seccomp filter
// that forbids tracing refuses it. A test then has nothing to run and skips.
constexpr int kTracingForbidden = -1;

// Runs body in a child (its result is the child's exit status) and calls atChange at each of
// its changes. The child's wait status, or kTracingForbidden. Any other failure (fork, waitpid or
// a ptrace request failing, a system-call stop that cannot be read) throws std::system_error
// naming the call, so that the test fails rather than skips; the child is then killed.
int traceChanges(const std::function<int()> &body, const ChangeHook &atChange);

} // namespace testing_support

#endif
