// The interpreter is not the caller's child but its grandchild: between them stands a keeper, a
// copy of the caller that makes nothing but system calls. The keeper is the interpreter's parent
// and the reaper of every process the interpreter leaves behind (PR_SET_CHILD_SUBREAPER), so it
// can end them all: once the interpreter has ended, however it ended, and once the caller has
// ended (the caller's handler of SIGINT, SIGTERM and SIGHUP sends it kEndSignal, and any other
// end of the caller, SIGKILL included, does the same through the keeper's parent-death signal).
// Only once all it could end has ended (waiting at most kLeftoverDeadline for what it killed but
// does not end) does it report the interpreter's status to the call, through a socket, which
// holds whatever the caller does with SIGCHLD. Should the keeper itself be killed, the
// interpreter dies with it (its parent-death signal is SIGKILL), but what the interpreter
// started has no reaper left to end it. All three stay in the caller's process group.
#include "vornapi/keeper/script_process.h"

#include "common/descriptor.h"
#include "common/temporary_files.h"
#include "vornapi/keeper/caller_report.h"
#include "vornapi/keeper/deadline.h"
#include "vornapi/keeper/keeper_events.h"
#include "vornapi/keeper/process_tree.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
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
    // The keeper's end of its channel to the call.
    int channel;
    pid_t caller;
    sigset_t callerMask;
    bool callerIgnoresChildren;
    // How long the keeper goes on ending what the script left, once the script has ended.
    std::chrono::milliseconds leftoverDeadline;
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

// How often the keeper looks again for what the script left, when no child's end wakes it.
constexpr int kRecheckMs = 50;

// Reaps every child that has ended, and gives the interpreter's status when it is among them.
void reapEndedChildren(pid_t interpreter, std::optional<int> &interpreterStatus) {
    int status = 0;
    for (pid_t ended; (ended = ::waitpid(-1, &status, WNOHANG)) > 0;)
        if (ended == interpreter)
            interpreterStatus = status;
}

// Reaps every child that has ended; false once the keeper has no child left.
bool reapLeftovers() {
    pid_t ended = 0;
    while ((ended = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    return !(ended < 0 && errno == ECHILD);
}

// Waits for the interpreter to end and returns its end; sends it SIGKILL when the caller orders
// the end (by its signal handler or by its own end). Other children, left behind by the script,
// are reaped as they end.
Report awaitInterpreter(KeeperEvents &events, pid_t interpreter) {
    for (;;) {
        std::optional<int> status;
        reapEndedChildren(interpreter, status);
        if (status)
            return {true, *status, {}};
        if (events.endOrdered()) {
            ::kill(interpreter, SIGKILL);
            return {false, 0, {}};
        }
        events.wait(-1);
    }
}

// Kills what the script left running, however deep, and reaps it, until nothing is left but
// what refused the signal: each round stops every descendant /proc shows as it finds it, walks
// again until the tree has settled (process_tree.h), and then kills them all, and what a killed
// process leaves comes to the keeper, its reaper, to be found by the next round, at the next
// child's end or after kRecheckMs. A script that left
// nothing costs no look at /proc. However long that takes, all that can be ended is ended: only
// once a round kills nothing it had not killed before does the keeper wait, at most `bound`
// from the last round that did, for what it killed to end (a process that does not end at once,
// held by another's trace or in the kernel), and then gives up on it. Without a /proc that shows
// the keeper, what is left is not found and goes on. The caller's end changes nothing here: the
// keeper goes on ending the leftovers, so none outlives the caller, and then it ends. What that
// took is returned.
LeftoverFigures endLeftovers(KeeperEvents &events, std::chrono::milliseconds bound) {
    DescendantsEnd tree("/proc");
    Deadline deadline(bound);
    while (reapLeftovers()) {
        if (tree.round() != DescendantsRound::Pending)
            break;
        if (tree.killedAfresh())
            deadline.restart();
        else if (deadline.passed())
            break;
        events.wait(static_cast<int>(std::min<long long>(deadline.leftMs(), kRecheckMs)));
    }
    return tree.figures();
}

// The keeper's side of the first fork, with every signal blocked: it takes the two it waits for
// from a signalfd, and the caller's handlers never run in it. It ends without a report (the
// call then gives up on the script) when it cannot start the interpreter or wait for it.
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
    // The caller's descriptors stay with the caller and the interpreter alone, standard output
    // and error included: a pipe the caller closes ends for its reader while the script runs,
    // and a lock it drops is free. Where neither way to close them works (a kernel before 5.9
    // without /proc), the keeper holds them until the script has ended, and the script runs
    // all the same.
    if (::dup2(plan.channel, 0) < 0)
        ::_exit(kCannotStart);
    static_cast<void>(closeDescriptorsFrom(1));
    KeeperEvents events(plan.caller, kEndSignal);
    if (!events.ok())
        ::_exit(kCannotStart);
    Report report = awaitInterpreter(events, interpreter);
    report.leftovers = endLeftovers(events, plan.leftoverDeadline);
    tellCaller(events, 0, report);
    ::_exit(0);
}

} // namespace

std::optional<int> runScriptProcess(const std::string &program,
                                    const std::vector<std::string> &args, int outputFd) {
    return runScriptProcess(program, args, outputFd, kLeftoverDeadline);
}

std::optional<int> runScriptProcess(const std::string &program,
                                    const std::vector<std::string> &args, int outputFd,
                                    std::chrono::milliseconds leftoverDeadline,
                                    LeftoverFigures *figures) {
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
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::nullopt;
    const orvane::Descriptor channel(ends[0]);
    orvane::Descriptor keepersEnd(ends[1]);

    pid_t keeper = -1;
    std::optional<orvane::ChildEndedWithProcess> endedWithCaller;
    {
        // The start and the registration as one step.
        const EverySignalBlocked blocked;
        const StartPlan plan{path->c_str(),
                             argv.data(),
                             environ,
                             outputFd,
                             keepersEnd.get(),
                             ::getpid(),
                             blocked.previous(),
                             !(children.sa_flags & SA_SIGINFO) && children.sa_handler == SIG_IGN,
                             leftoverDeadline};
        keeper = ::_Fork();
        if (keeper == 0)
            keepInterpreter(plan);
        if (keeper < 0)
            return std::nullopt;
        endedWithCaller.emplace(keeper, kEndSignal);
    }
    keepersEnd.reset();
    // The status comes through the channel, not from waiting for the keeper: a caller that
    // ignores SIGCHLD, or reaps every child in a handler of its own, cannot wait for it.
    const std::optional<Report> report = readReport(channel.get());
    // The keeper waits for the go, so that its id names no other process until it is let go.
    endedWithCaller.reset();
    letKeeperGo(channel.get());
    // Reaped here unless the caller's SIGCHLD disposition or handler reaps it first.
    while (::waitpid(keeper, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (report && figures)
        *figures = report->leftovers;
    if (!report || !report->endedOnItsOwn)
        return std::nullopt;
    return report->status;
}

} // namespace vornapi
