// What a model script leaves running when it ends: the call kills it however deep it lies and
// however fast it forks, also when its main thread has ended, however long that takes, gives up
// at once on what it may not signal, waits a bounded time only for what does not end once
// killed, and nothing of it outlives the caller; in a PID namespace whose /proc is the outer
// one, the keeper finds its own and hits nothing else. Every row runs while each processor is
// kept busy by another process, and the rows run one at a time: a tree forking as fast as it can
// takes the processors from whatever runs beside it.
#include "query_fixture.h"
#include "script_call.h"

#include "tests/support/BusyProcessors.h"
#include "tests/support/ChildDeadline.h"
#include "vornapi/keeper/leftover_figures.h"
#include "vornapi/keeper/script_process.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vornapi_test;

namespace {

using std::chrono::steady_clock;
using testing_support::BusyProcessors;
using vornapi::kLeftoverDeadline;

class ScriptLeftoversTest : public QueryDbTest {
    // Made once the database is there, so that the rows' own processes start among them.
    BusyProcessors busy_;
};

// Long enough for the keeper's deadline and the rest of a call, short of the run's patience.
constexpr std::chrono::seconds kBound = kLeftoverDeadline + std::chrono::seconds(7);
// Long enough for two processors to end a tree of a few thousand processes that fork as fast as
// they can and take the processors from the keeper (a few minutes on a loaded machine), short of
// the run's patience for a row (10 minutes).
constexpr std::chrono::seconds kTreeBound(540);

// A descriptor of a process: readable once it has ended; kills it, if it still runs, when it
// goes, so that nothing a test started outlives it.
class ProcessHandle {
public:
    explicit ProcessHandle(pid_t pid) : fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;
    ~ProcessHandle() {
        if (fd_ >= 0) {
            ::syscall(SYS_pidfd_send_signal, fd_, SIGKILL, nullptr, 0);
            ::close(fd_);
        }
    }
    bool ok() const { return fd_ >= 0; }
    bool endedWithin(std::chrono::milliseconds limit) const { return readableWithin(fd_, limit); }

private:
    int fd_;
};

// A process group, killed whole until none of it is left when this goes.
class GroupEnd {
public:
    explicit GroupEnd(pid_t group) : group_(group) {}
    GroupEnd(const GroupEnd &) = delete;
    GroupEnd &operator=(const GroupEnd &) = delete;
    ~GroupEnd() {
        if (group_ <= 0)
            return;
        const auto deadline = steady_clock::now() + kCallLimit;
        while (::kill(-group_, SIGKILL) == 0 && steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Whether no process of the group is left, waiting for that up to `limit`.
    bool goneWithin(std::chrono::milliseconds limit) const {
        const auto deadline = steady_clock::now() + limit;
        while (::kill(-group_, 0) == 0)
            if (steady_clock::now() > deadline)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return errno == ESRCH;
    }

private:
    pid_t group_;
};

// How a forking tree is made.
struct TreeShape {
    // What the tree's first process holds before it forks: each fork copies that memory's page
    // tables, and takes long on a busy processor.
    int heldMiB = 0;
    // The script ends once the tree's first process has forked this many children, while the
    // tree grows; at 0, once a fork first fails, the tree at its limit.
    int endAfterForks = 0;
};

// A script that leaves a tree of processes, each forking every millisecond, in a process group
// of its own whose id it logs, lets it grow until the caller's limit on processes holds it (the
// tree's first process tells when a fork first fails) or as far as `shape` says, and ends; run
// as root, the tree is nobody's, so that the limit holds it. `afterwards` runs before the answer.
std::string forkingTree(const std::string &afterwards, const TreeShape &shape = {}) {
    const std::string hold =
        shape.heldMiB > 0
            ? "  vec(my $held = '', (" + std::to_string(shape.heldMiB) + " << 20) - 1, 8) = 1;\n"
            : "";
    const std::string tell = shape.endAfterForks > 0
                                 ? "!defined $p || $made == " + std::to_string(shape.endAfterForks)
                                 : "!defined $p";
    return "use POSIX ();\n"
           "pipe(my $full, my $tell) or exit 2;\n"
           "my $root = fork() // exit 2;\n"
           "if (!$root) {\n"
           "  setpgrp(0, 0);\n"
           "  if ($< == 0) {\n"
           "    my $nobody = getpwnam('nobody') // POSIX::_exit(3);\n"
           "    POSIX::setuid($nobody);\n"
           "  }\n"
           "  POSIX::_exit(3) if $< == 0;\n" +
           hold +
           "  my ($told, $made) = (0, 0);\n"
           "  while (1) {\n"
           "    my $p = fork();\n"
           "    $told = 1 if defined $p && $p == 0;\n"
           "    $made++ if $p;\n"
           "    if (!$told && (" +
           tell +
           ")) { syswrite($tell, 'f'); $told = 1; }\n"
           "    select(undef, undef, undef, 0.001);\n"
           "  }\n"
           "}\n"
           "setpgrp($root, $root);\n"
           "open(my $log, '>', $ENV{VORN_TEST_LOG}) or exit 2;\n"
           "print $log \"$root\\n\"; close $log;\n"
           "sysread($full, my $byte, 1);\n" +
           afterwards + "print 'answer';\n";
}

// Held to `limit` processes, on two processors.
std::function<void()> limitedToTwoProcessors(rlim_t limit) {
    return [limit] {
        const rlimit processes{limit, limit};
        if (::setrlimit(RLIMIT_NPROC, &processes) != 0 || !testing_support::pinToTwoProcessors())
            ::_exit(3);
    };
}

// A call of a perl script made through the keeper's own entry, in a caller of its own held to
// `limit` processes on two processors: whether the call returned within kTreeBound, with the
// script's exit status 0, and what ending the leftovers took, as the keeper told it.
struct HeldCall {
    bool returned = false;
    bool succeeded = false;
    std::optional<vornapi::LeftoverFigures> figures;
};

HeldCall callHeld(const std::string &script, rlim_t limit,
                  std::chrono::milliseconds leftoverDeadline) {
    Pipe told;
    const pid_t caller = ::fork();
    if (caller == 0) {
        limitedToTwoProcessors(limit)();
        const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        vornapi::LeftoverFigures figures;
        const std::optional<int> status =
            vornapi::runScriptProcess("perl", {"-e", script}, out, leftoverDeadline, &figures);
        ::write(told.write, &figures, sizeof figures);
        ::_exit(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? 0 : 1);
    }
    told.closeWrite();
    const std::optional<int> status = testing_support::waitWithin(caller, kTreeBound);
    HeldCall call;
    call.returned = status.has_value();
    call.succeeded = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    vornapi::LeftoverFigures figures;
    if (::read(told.read, &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures))
        call.figures = figures;
    return call;
}

// The number the script logged; 0 when there is none.
pid_t loggedId(const std::string &log) {
    return std::filesystem::exists(log) ? std::stoi("0" + readFile(log)) : 0;
}

// A tree that forks faster than its members can be killed one level a round is ended whole,
// however large it is and however long that takes on two processors: nothing of it is left once
// the call has answered. One row a size, each with the run's whole patience.
class ForkingTreeTest : public ScriptLeftoversTest, public testing::WithParamInterface<rlim_t> {};

TEST_P(ForkingTreeTest, IsEndedWhole) {
    const rlim_t limit = GetParam();
    const std::string log = scratch("tree");
    setEnv("VORN_TEST_LOG", log);
    writeScriptModel("tree", forkingTree(""));
    CallerProcess caller(model("tree"), "", limitedToTwoProcessors(limit));
    const std::optional<Answer> answer = caller.answer(kTreeBound);
    const GroupEnd tree(loggedId(log));
    ASSERT_GT(loggedId(log), 0);
    ASSERT_TRUE(answer.has_value()) << "the call did not return";
    EXPECT_EQ(answer->rc, VORN_OK);
    EXPECT_EQ(answer->text, "answer");
    EXPECT_TRUE(tree.goneWithin(std::chrono::milliseconds(0))) << "the tree outlived the call";
}

INSTANTIATE_TEST_SUITE_P(Processes, ForkingTreeTest, testing::Values(400, 1000, 2000),
                         [](const testing::TestParamInfo<rlim_t> &info) {
                             return std::to_string(info.param);
                         });

// The caller killed while its keeper ends what the script left: the keeper goes on to end it
// all, then ends too, whichever of the caller's threads made the call. The keeper is held
// stopped from the script's end until the caller is gone, so that it meets both at once.
TEST_F(ScriptLeftoversTest, CallerKilledWhileLeftoversEnd) {
    const std::string log = scratch("tree");
    setEnv("VORN_TEST_LOG", log);
    for (const CallingThread thread : {CallingThread::Main, CallingThread::Second}) {
        SCOPED_TRACE(thread == CallingThread::Main ? "from the main thread"
                                                   : "from a second thread");
        Pipe hold(0);
        Pipe wake(0);
        setEnv("VORN_TEST_HOLD", std::to_string(hold.write));
        setEnv("VORN_TEST_WAKE", std::to_string(wake.read));
        writeScriptModel("tree",
                         forkingTree("open(my $hold, '>&=', $ENV{VORN_TEST_HOLD}) or exit 2;\n"
                                     "open(my $wake, '<&=', $ENV{VORN_TEST_WAKE}) or exit 2;\n"
                                     "syswrite($hold, getppid() . \" $$\\n\");\n"
                                     "sysread($wake, my $byte, 1);\n"));
        std::filesystem::remove(log);
        CallerProcess caller(model("tree"), "", limitedToTwoProcessors(400), thread);
        const std::string ids = lineFrom(hold.read);
        const GroupEnd tree(loggedId(log));
        const std::size_t space = ids.find(' ');
        ASSERT_NE(space, std::string::npos) << ids;
        const pid_t keeperId = std::stoi(ids.substr(0, space));
        const ProcessHandle keeper(keeperId);
        const ProcessHandle interpreter(std::stoi(ids.substr(space + 1)));
        ASSERT_TRUE(keeper.ok() && interpreter.ok());
        ::kill(keeperId, SIGSTOP);
        ::write(wake.write, "w", 1);
        EXPECT_TRUE(interpreter.endedWithin(kCallLimit));
        ::kill(caller.pid(), SIGKILL);
        EXPECT_FALSE(caller.answer().has_value());
        ::kill(keeperId, SIGCONT);
        EXPECT_TRUE(keeper.endedWithin(kTreeBound)) << "the keeper outlived its caller";
        EXPECT_TRUE(tree.goneWithin(std::chrono::milliseconds(0)))
            << "the tree outlived the caller's keeper";
    }
}

// However short the wait for what does not end once killed, the tree is ended whole: the bound
// never cuts the ending of what can be ended. Here a tree that takes two processors a few
// seconds to end, and a wait of 300 ms.
TEST_F(ScriptLeftoversTest, TreeIsEndedWholeWhateverTheWaitBound) {
    const std::string log = scratch("tree");
    setEnv("VORN_TEST_LOG", log);
    const HeldCall call = callHeld(forkingTree(""), 400, std::chrono::milliseconds(300));
    const GroupEnd tree(loggedId(log));
    ASSERT_GT(loggedId(log), 0);
    ASSERT_TRUE(call.returned) << "the call did not return";
    EXPECT_TRUE(call.succeeded);
    // What was killed may still be ending once the short wait is over; what was not never ends.
    EXPECT_TRUE(tree.goneWithin(kCallLimit)) << "part of the tree was never killed";
}

// A tree of up to 2,000 processes whose forks are slow (its first process holds 64 MiB, whose
// page tables every fork copies), left while it grows, is ended with one kill, on two busy
// processors. A process asked to stop while it forks finishes the fork first, and its child may
// join its list of children after the walk has read it: that child, missed and running, would
// take the places the kill frees and grow the tree back before the next round. So exactly one
// round kills, and it kills no more than the tree can hold; nothing of the tree is left once the
// call has returned.
TEST_F(ScriptLeftoversTest, SlowForkingTreeIsEndedWithOneKill) {
    constexpr rlim_t kLimit = 2000;
    const std::string log = scratch("tree");
    setEnv("VORN_TEST_LOG", log);
    const HeldCall call = callHeld(forkingTree("", {64, 16}), kLimit, kLeftoverDeadline);
    const GroupEnd tree(loggedId(log));
    ASSERT_GT(loggedId(log), 0);
    ASSERT_TRUE(call.returned) << "the call did not return";
    EXPECT_TRUE(call.succeeded);
    EXPECT_TRUE(tree.goneWithin(std::chrono::milliseconds(0))) << "the tree outlived the call";
    ASSERT_TRUE(call.figures.has_value()) << "the keeper told no figures";
    EXPECT_EQ(call.figures->killingRounds, 1) << call.figures->killed << " killed";
    EXPECT_LE(call.figures->killed, static_cast<long>(kLimit)) << "the tree grew back";
}

// A script that leaves a program whose main thread has ended while another thread runs on
// (`mode`: "idle", or "forking" every 5 ms), logs the program's process group once /proc shows
// it as a zombie, and ends; `afterwards` runs before it ends, with the pipe VORN_TEST_HOLD open
// as $hold.
std::string leaderEnded(const char *mode, const std::string &afterwards) {
    return std::string("use POSIX ();\n"
                       "pipe(my $r, my $w) or exit 2;\n"
                       "my $p = fork() // exit 2;\n"
                       "if (!$p) {\n"
                       "  POSIX::dup2(fileno($w), 1) // POSIX::_exit(2);\n"
                       "  exec('") +
           VORNAPI_TEST_LEADER_ENDS + "', '" + mode +
           "'); POSIX::_exit(2);\n"
           "}\n"
           "close $w;\n"
           "my $group = <$r> // exit 2;\n"
           "open(my $log, '>', $ENV{VORN_TEST_LOG}) or exit 2;\n"
           "print $log $group; close $log;\n"
           "open(my $hold, '>&=', $ENV{VORN_TEST_HOLD}) or exit 2;\n" +
           afterwards + "print 'answer';\n";
}

// A leftover whose main thread has ended is a live process all the same: it is killed at once,
// with whatever its thread started, also when the caller is killed; nothing of it is left, no
// zombie either, once the call has returned or the keeper has ended. The time is taken from the
// script's end, or the caller's, so that a slow start on a busy machine does not count: the
// keeper must not wait for anything near its bound.
TEST_F(ScriptLeftoversTest, LeftoverWhoseMainThreadEndedIsEnded) {
    const std::string log = scratch("leader");
    setEnv("VORN_TEST_LOG", log);
    // The killed caller's temporaries stay; here, they go with the test's folder.
    const std::string temporaries = scratch("tmp");
    std::filesystem::create_directory(temporaries);
    setEnv("TMPDIR", temporaries);
    const struct {
        const char *mode;
        bool callerKilled;
    } cases[] = {{"idle", false}, {"forking", false}, {"forking", true}};
    for (const auto &c : cases) {
        const std::string name = std::string(c.mode) + (c.callerKilled ? "_killed" : "");
        Pipe hold(0);
        setEnv("VORN_TEST_HOLD", std::to_string(hold.write));
        writeScriptModel(name, leaderEnded(c.mode, c.callerKilled
                                                       ? "syswrite($hold, getppid() . \"\\n\");\n"
                                                         "sleep 1 while 1;\n"
                                                       : "syswrite($hold, \"0\\n\");\n"));
        std::filesystem::remove(log);
        CallerProcess caller(model(name.c_str()), "", [] {});
        // The script's parent, the keeper, where the script lives on; else the script's end.
        const std::string said = lineFrom(hold.read);
        const auto start = steady_clock::now();
        if (c.callerKilled) {
            const pid_t keeperId = std::stoi("0" + said);
            const ProcessHandle keeper(keeperId);
            ASSERT_TRUE(keeperId > 0 && keeper.ok()) << name;
            ::kill(caller.pid(), SIGKILL);
            EXPECT_TRUE(keeper.endedWithin(kBound)) << name << ": the keeper outlived its caller";
        } else {
            const std::optional<Answer> answer = caller.answer(kBound);
            ASSERT_TRUE(answer.has_value()) << name << ": the call did not return";
            EXPECT_EQ(answer->rc, VORN_OK) << name;
        }
        const auto took = steady_clock::now() - start;
        const GroupEnd leftover(loggedId(log));
        ASSERT_GT(loggedId(log), 0) << name;
        EXPECT_LT(took, kLeftoverDeadline / 2)
            << name << ": the keeper waited for its bound, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        EXPECT_TRUE(leftover.goneWithin(std::chrono::milliseconds(0)))
            << name << ": the leftover outlived the call";
    }
}

// Drops the right to signal other users' processes, keeping the right to become another user.
bool dropKillRight() {
    if (::prctl(PR_CAPBSET_DROP, CAP_KILL) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1U << (CAP_KILL % 32);
    data[CAP_KILL / 32].effective &= ~bit;
    data[CAP_KILL / 32].permitted &= ~bit;
    data[CAP_KILL / 32].inheritable &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// A leftover the caller may not signal (another user's) is given up on at once: the call
// answers well before the keeper's bound, counted from the script's end, and the leftover still
// runs.
TEST_F(ScriptLeftoversTest, LeftoverOfAnotherUserIsGivenUp) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    const std::string log = scratch("other");
    setEnv("VORN_TEST_LOG", log);
    Pipe hold(0);
    setEnv("VORN_TEST_HOLD", std::to_string(hold.write));
    writeScriptModel("other", "use POSIX ();\n"
                              "my $nobody = getpwnam('nobody') // exit 2;\n"
                              "my $p = fork() // exit 2;\n"
                              "if (!$p) { POSIX::setuid($nobody); exec 'sleep', '60'; }\n"
                              "open(my $log, '>', $ENV{VORN_TEST_LOG}) or exit 2;\n"
                              "print $log \"$p\\n\"; close $log;\n"
                              "open(my $hold, '>&=', $ENV{VORN_TEST_HOLD}) or exit 2;\n"
                              "syswrite($hold, \"end\\n\");\n"
                              "print 'answer';\n");
    CallerProcess caller(model("other"), "", [] {
        if (!dropKillRight())
            ::_exit(3);
    });
    lineFrom(hold.read);
    const auto end = steady_clock::now();
    const std::optional<Answer> answer = caller.answer(kBound);
    const auto took = steady_clock::now() - end;
    ASSERT_GT(loggedId(log), 0);
    const ProcessHandle leftover(loggedId(log));
    ASSERT_TRUE(answer.has_value()) << "the call did not return";
    EXPECT_EQ(answer->rc, VORN_OK);
    EXPECT_EQ(answer->text, "answer");
    EXPECT_LT(took, kLeftoverDeadline) << "the call waited for what it may not end";
    EXPECT_FALSE(leftover.endedWithin(std::chrono::milliseconds(0)));
}

// What a call made as the first process of a new PID namespace, with the outer /proc, found:
// its exit status.
enum NamespaceCall { kAsExpected, kWrongAnswer, kLeftoverRuns, kTooSlow, kNoPidChoice, kDecoyHit };

// Gives the next process of this PID namespace the id `next`; false when it cannot.
bool nextIdIs(pid_t next) {
    std::ofstream lastPid("/proc/sys/kernel/ns_last_pid");
    lastPid << next - 1;
    return static_cast<bool>(lastPid.flush());
}

// In the namespace: first a decoy with the id `decoyId`, then the call, whose keeper gets the id
// `keeperId`. The call answers at once, nothing the script left runs, and the decoy still does.
[[noreturn]] void callInNamespace(const std::string &modelPath, const std::string &log,
                                  pid_t keeperId, pid_t decoyId) {
    if (!nextIdIs(decoyId))
        ::_exit(kNoPidChoice);
    const pid_t decoy = ::fork();
    if (decoy == 0) {
        ::pause();
        ::_exit(0);
    }
    if (decoy != decoyId || !nextIdIs(keeperId))
        ::_exit(kNoPidChoice);
    const auto start = steady_clock::now();
    const Answer answer = portInfo(modelPath);
    const bool slow = steady_clock::now() - start >= kLeftoverDeadline;
    if (::waitpid(decoy, nullptr, WNOHANG) != 0)
        ::_exit(kDecoyHit);
    if (answer.rc != VORN_OK || answer.text != "answer")
        ::_exit(kWrongAnswer);
    const pid_t leftover = loggedId(log);
    if (leftover <= 0 || ::kill(leftover, 0) == 0)
        ::_exit(kLeftoverRuns);
    ::_exit(slow ? kTooSlow : kAsExpected);
}

// A call in a new PID namespace whose /proc is the outer one: the keeper finds what the script
// left by /proc's ids, and kills it at once. A process outside, whose id equals the keeper's id
// in the namespace, has a child whose outer id a decoy in the namespace has: the decoy is not
// hit, as it would be by a keeper that took its own id for /proc's and signalled by number.
TEST_F(ScriptLeftoversTest, CallInPidNamespaceWithOuterProc) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a new PID namespace needs root";
    const std::string log = scratch("left");
    setEnv("VORN_TEST_LOG", log);
    writeScriptModel("left", "my $p = fork() // exit 2;\n"
                             "if (!$p) { exec 'sleep', '20'; }\n"
                             "open(my $log, '>', $ENV{VORN_TEST_LOG}) or exit 2;\n"
                             "print $log \"$p\\n\"; close $log; print 'answer';\n");
    Pipe childId;
    const pid_t outerParent = ::fork();
    if (outerParent == 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        ::write(childId.write, &child, sizeof child);
        ::pause();
        ::_exit(0);
    }
    const ProcessHandle parentHandle(outerParent);
    pid_t outerChild = 0;
    ASSERT_EQ(::read(childId.read, &outerChild, sizeof outerChild),
              static_cast<ssize_t>(sizeof outerChild));
    const ProcessHandle child(outerChild);
    const pid_t outside = ::fork();
    if (outside == 0) {
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(120);
        const pid_t first = ::fork();
        if (first == 0)
            callInNamespace(model("left"), log, outerParent, outerChild);
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 121);
    }
    const std::optional<int> status = testing_support::waitWithin(outside, kBound);
    ASSERT_TRUE(status.has_value()) << "the call did not return";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == kAsExpected) << *status;
}

} // namespace
