// The interpreter is not the caller's child but its grandchild: between them stands a keeper, a
// copy of the caller that makes nothing but system calls. The keeper is the interpreter's parent
// and the reaper of every process the interpreter leaves behind (PR_SET_CHILD_SUBREAPER), so it
// can end them all once the caller has ended: the caller's handler of SIGINT, SIGTERM and SIGHUP
// sends it kEndSignal, and any other end of the caller, SIGKILL included, does the same through
// the keeper's parent-death signal. Should the keeper itself be killed, the interpreter dies with
// it (its parent-death signal is SIGKILL). All three stay in the caller's process group.
#include "vornapi/script_process.h"

#include "common/temporary_files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vornapi {

namespace {

// The keeper's order to end the script: from the caller's signal handler, or from the kernel as
// the caller's parent-death signal.
constexpr int kEndSignal = SIGTERM;
// The exit status of a program that could not be executed.
constexpr int kCannotStart = 127;

// Everything the keeper and the interpreter need, made before the fork: after it, in the copy
// of a process whose other threads are gone, they may only make async-signal-safe calls.
struct StartPlan {
    const char *program;
    char *const *argv;
    char *const *envp;
    int outputFd;
    pid_t caller;
    sigset_t callerMask;
    bool callerIgnoresChildren;
};

// Every signal held back while it lives (the thread's mask, as it is in a threaded caller), so
// that none reaches a handler of the caller in the copy fork makes, and a signal ending the
// caller waits until the keeper is registered.
class EverySignalBlocked {
public:
    EverySignalBlocked() {
        sigset_t every;
        sigfillset(&every);
        ::pthread_sigmask(SIG_SETMASK, &every, &previous_);
    }
    EverySignalBlocked(const EverySignalBlocked &) = delete;
    EverySignalBlocked &operator=(const EverySignalBlocked &) = delete;
    ~EverySignalBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

    const sigset_t &previous() const { return previous_; }

private:
    sigset_t previous_{};
};

// The file that running `name` through PATH starts: the first regular file of that name the
// process may execute, in PATH's order (an empty entry is the current folder; without PATH,
// the system's default path, as the exec functions take it).
std::optional<std::string> findInPath(const std::string &name) {
    const char *variable = std::getenv("PATH");
    const std::string path = variable ? variable : "/bin:/usr/bin";
    for (std::size_t begin = 0;;) {
        const std::size_t end = std::min(path.find(':', begin), path.size());
        const std::string folder = path.substr(begin, end - begin);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0)
            return candidate;
        if (end == path.size())
            return std::nullopt;
        begin = end + 1;
    }
}

void setAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// The interpreter's side of the second fork. A signal the caller catches goes to its default
// action, as the exec would put it, before the caller's mask is back, so that no handler of the
// caller runs in this copy (the temporaries' handler would remove the caller's files); SIGPIPE
// goes to its default whatever the caller does with it.
[[noreturn]] void execInterpreter(const StartPlan &plan, pid_t keeper) {
    // Killed with the keeper; a keeper already gone before this took effect shows in the parent.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != keeper)
        ::_exit(kCannotStart);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0)
            continue;
        const bool caught = (current.sa_flags & SA_SIGINFO) ||
                            (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (caught || signal == SIGPIPE)
            setAction(signal, SIG_DFL);
    }
    // The keeper took SIGCHLD back from a caller that ignores it; the script inherits the
    // caller's choice.
    if (plan.callerIgnoresChildren)
        setAction(SIGCHLD, SIG_IGN);
    if (::dup2(plan.outputFd, STDOUT_FILENO) < 0 ||
        (plan.outputFd == STDOUT_FILENO && ::fcntl(STDOUT_FILENO, F_SETFD, 0) != 0))
        ::_exit(kCannotStart);
    ::pthread_sigmask(SIG_SETMASK, &plan.callerMask, nullptr);
    ::execve(plan.program, plan.argv, plan.envp);
    ::_exit(kCannotStart);
}

// Sends SIGKILL to every child of the calling single-threaded process. False when the list of
// children cannot be read.
bool killChildren() {
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[256];
    pid_t child = 0;
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] >= '0' && chunk[i] <= '9') {
                child = child * 10 + (chunk[i] - '0');
                continue;
            }
            if (child > 0)
                ::kill(child, SIGKILL);
            child = 0;
        }
    if (child > 0)
        ::kill(child, SIGKILL);
    ::close(fd);
    return true;
}

// Kills the interpreter and then everything it started: each process whose parent ends comes to
// the keeper and is killed in its turn, until the keeper has no child left.
[[noreturn]] void endScript(pid_t interpreter) {
    ::kill(interpreter, SIGKILL);
    const bool seesChildren = killChildren();
    for (;;) {
        const pid_t ended = ::waitpid(seesChildren ? -1 : interpreter, nullptr, 0);
        if (ended < 0 || (!seesChildren && ended == interpreter))
            ::_exit(0);
        killChildren();
    }
}

// Ends the keeper as the interpreter ended, so that the caller sees the interpreter's status:
// with its exit status, or by its signal (without a core of this copy of the caller).
[[noreturn]] void endAs(int status) {
    if (WIFEXITED(status))
        ::_exit(WEXITSTATUS(status));
    const int signal = WTERMSIG(status);
    ::prctl(PR_SET_DUMPABLE, 0);
    setAction(signal, SIG_DFL);
    ::kill(::getpid(), signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(kCannotStart); // a signal the system keeps for itself
}

// The keeper's side of the first fork, with every signal blocked: it takes the two it waits for
// with sigwaitinfo, and the caller's handlers never run in it.
[[noreturn]] void keepInterpreter(const StartPlan &plan) {
    // Sent by the kernel when the caller's thread that forked ends; the call that started the
    // script waits in that thread, so this is when the caller ends. A caller already gone
    // before this took effect shows in the parent.
    if (::prctl(PR_SET_PDEATHSIG, kEndSignal) != 0 || ::getppid() != plan.caller)
        ::_exit(kCannotStart);
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        ::_exit(kCannotStart);
    // Children must stay to be waited for, whatever the caller does with SIGCHLD.
    setAction(SIGCHLD, SIG_DFL);
    const pid_t keeper = ::getpid();
    const pid_t interpreter = ::_Fork();
    if (interpreter == 0)
        execInterpreter(plan, keeper);
    if (interpreter < 0)
        ::_exit(kCannotStart);
    // The caller's descriptors stay with the caller and the interpreter alone.
    ::close_range(0, ~0U, 0);
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGCHLD);
    sigaddset(&awaited, kEndSignal);
    for (;;) {
        // Reaps what the interpreter left behind as it ends; those still running when the
        // interpreter ends go on, as they would have without a keeper.
        int status = 0;
        for (pid_t ended; (ended = ::waitpid(-1, &status, WNOHANG)) > 0;)
            if (ended == interpreter)
                endAs(status);
        siginfo_t info{};
        if (::sigwaitinfo(&awaited, &info) == kEndSignal &&
            (info.si_pid == plan.caller || ::getppid() != plan.caller))
            endScript(interpreter);
    }
}

} // namespace

std::optional<int> runScriptProcess(const std::string &program,
                                    const std::vector<std::string> &args, int outputFd) {
    const std::optional<std::string> path = findInPath(program);
    if (!path)
        return std::nullopt;
    std::vector<char *> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    struct sigaction children {};
    ::sigaction(SIGCHLD, nullptr, &children);

    pid_t keeper = -1;
    std::optional<orvane::ChildEndedWithProcess> endedWithCaller;
    {
        // The start and the registration as one step.
        const EverySignalBlocked blocked;
        const StartPlan plan{path->c_str(),
                             argv.data(),
                             environ,
                             outputFd,
                             ::getpid(),
                             blocked.previous(),
                             !(children.sa_flags & SA_SIGINFO) && children.sa_handler == SIG_IGN};
        keeper = ::_Fork();
        if (keeper == 0)
            keepInterpreter(plan);
        if (keeper < 0)
            return std::nullopt;
        endedWithCaller.emplace(keeper, kEndSignal);
    }
    // The registration goes once the keeper has ended and before it is reaped, while its id
    // cannot yet name another process.
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(keeper), &ended, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR)
            return std::nullopt;
    endedWithCaller.reset();
    int status = 0;
    while (::waitpid(keeper, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    return status;
}

} // namespace vornapi
