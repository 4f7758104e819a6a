#include "vornapi/keeper/process_tree.h"

#include "common/descriptor.h"
#include "vornapi/keeper/child_lists.h"
#include "vornapi/keeper/deadline.h"
#include "vornapi/keeper/decimal_name.h"
#include "vornapi/keeper/numbered_entries.h"
#include "vornapi/keeper/stat_line.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace vornapi {

namespace {

// No more processes than a kernel can number (PID_MAX_LIMIT) are looked at in one round, even
// where ids reused meanwhile show the walk a cycle.
constexpr std::size_t kMostFound = std::size_t{1} << 22;

// This process's id as the /proc open as `proc` names it: in the PID namespace that /proc
// belongs to, which need not be this process's own. -1 when it does not show this process.
pid_t idInProc(int proc) {
    char link[32];
    const ssize_t n = ::readlinkat(proc, "self", link, sizeof link - 1);
    if (n <= 0)
        return -1;
    link[n] = '\0';
    const long id = numberNamed(link);
    return id > 0 && id <= INT_MAX ? static_cast<pid_t>(id) : -1;
}

// How long a round pauses between two walks that found nothing new, so that what was asked to
// stop gets the processor to stop.
constexpr timespec kSettlePause{0, 2 * 1000 * 1000};

bool stoppedState(char state) { return state == 'T' || state == 't'; }
bool endedState(char state) { return state == 'Z' || state == 'X'; }

// What the threads of a process show besides its leader.
struct OtherThreads {
    bool any = false;
    // Each has stopped or ended.
    bool stopped = true;
};

// The threads besides the leader of the process whose /proc folder is open as `process`, and
// whose id is `pid`. A process whose main thread has ended shows as a zombie while its other
// threads run on; a process whose leader has stopped may have a thread that has not yet, forking.
OtherThreads otherThreadsOf(int process, pid_t pid) {
    OtherThreads others;
    const orvane::Descriptor threads(::openat(process, "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!threads)
        return others;
    forEachNumberedEntry(threads.get(), [&](long thread, const char *name) {
        if (thread == pid)
            return true;
        others.any = true;
        char path[NAME_MAX + 8];
        const std::size_t length = std::strlen(name);
        std::memcpy(path, name, length);
        std::memcpy(path + length, "/stat", sizeof "/stat");
        // A thread whose line cannot be read has ended.
        const std::optional<StatFields> now = readStat(threads.get(), path);
        others.stopped = !now || stoppedState(now->state) || endedState(now->state);
        return others.stopped;
    });
    return others;
}

// What a round found of a process it was told of.
enum class Standing {
    // It runs below this process, still a child of the parent it was found under, or adopted
    // by this process: it may be signalled.
    Below,
    // It has ended and is not this process's to reap, or it is gone.
    Gone,
    // It was moved elsewhere meanwhile, or it is a zombie of this process's to reap: another
    // round looks again.
    LookAgain,
};

// A process as a round meets it: its /proc folder, the kernel's own handle of it, and where it
// stands.
struct Met {
    orvane::Descriptor folder;
    Standing standing = Standing::Gone;
    // Its threads, as its stat line tells them; 0 where it does not.
    long threads = 0;
    // Whether it showed itself stopped: each of its threads has stopped (or ended).
    bool shownStopped = false;
};

Met meet(int proc, pid_t pid, pid_t parent, pid_t self) {
    char name[16];
    decimalName(pid, name);
    Met met{orvane::Descriptor(::openat(proc, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC))};
    const std::optional<StatFields> now =
        met.folder ? readStat(met.folder.get(), "stat") : std::nullopt;
    if (!now)
        return met;
    met.threads = now->threads;
    if (now->parent != parent && now->parent != self) {
        met.standing = Standing::LookAgain;
        return met;
    }
    if (endedState(now->state)) {
        // Ended already, unless a thread runs on past its leader's end, and then its threads
        // tell whether it has stopped; this process reaps its own, and the next round finds them
        // gone.
        const OtherThreads others = otherThreadsOf(met.folder.get(), pid);
        met.standing = others.any            ? Standing::Below
                       : now->parent == self ? Standing::LookAgain
                                             : Standing::Gone;
        met.shownStopped = others.any && others.stopped;
        return met;
    }
    met.standing = Standing::Below;
    met.shownStopped = stoppedState(now->state) &&
                       (now->threads == 1 || otherThreadsOf(met.folder.get(), pid).stopped);
    return met;
}

// What became of a signal.
enum class Sent { Yes, Refused, Gone };

// Sends `signal` through the process's /proc folder: once the process was checked through it,
// no other process that took the id meanwhile can be hit. kill() serves only where the kernel
// has no pidfd_send_signal and /proc numbers processes as this process does (`byId`).
Sent sendSignal(const Met &met, pid_t pid, int signal, bool byId) {
    long sent = ::syscall(SYS_pidfd_send_signal, met.folder.get(), signal, nullptr, 0);
    if (sent != 0 && errno == ENOSYS && byId)
        sent = ::kill(pid, signal);
    if (sent == 0)
        return Sent::Yes;
    // EPERM: another user's, which this process may not end; ENOSYS: no safe way to signal.
    return errno == ESRCH ? Sent::Gone : Sent::Refused;
}

} // namespace

DescendantsRound DescendantsEnd::round() {
    if (!stopFound())
        return DescendantsRound::Unsearchable;
    return killStopped();
}

bool DescendantsEnd::stopFound() {
    killedAfresh_ = false;
    pending_ = false;
    walked_ = false;
    found_.clear();
    stoppedBefore_.clear();
    proc_ = orvane::Descriptor(::open(procPath_, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    self_ = proc_ ? idInProc(proc_.get()) : -1;
    if (self_ < 0)
        return false;
    char name[16];
    decimalName(self_, name);
    const orvane::Descriptor own(::openat(proc_.get(), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own)
        return false;
    const bool lists = source_ == ChildSource::ListsWhereKept && childListsKept(own.get(), self_);
    Deadline settling(kSettleBound);
    for (std::size_t unshownBefore = 0;;) {
        // Where the table fails, the walk before it stands.
        if (!lists && !table_.read(proc_.get()))
            break;
        found_.clear();
        pending_ = false;
        walked_ = walk(own.get(), lists);
        ++walks_;
        const Progress progress = compareWithWalkBefore();
        // A walk cut short by memory is not done better by the next.
        if (!walked_ || !progress.kept || (progress.fresh == 0 && progress.unshown == 0))
            break;
        if (progress.fresh != 0 || progress.unshown < unshownBefore)
            settling.restart();
        else if (settling.passed())
            break;
        unshownBefore = progress.unshown;
        if (progress.fresh == 0)
            ::nanosleep(&kSettlePause, nullptr);
    }
    return walked_ || found_.size() != 0;
}

bool DescendantsEnd::walk(int own, bool lists) {
    if (!addChildren(self_, own, 0, lists))
        return false;
    const int proc = proc_.get();
    const bool byId = self_ == ::getpid();
    for (std::size_t next = 0; next < found_.size(); ++next) {
        const Found found = found_[next];
        const Met met = meet(proc, found.pid, found.parent, self_);
        if (met.standing == Standing::LookAgain)
            pending_ = true;
        if (met.standing != Standing::Below)
            continue;
        const Sent stop = sendSignal(met, found.pid, SIGSTOP, byId);
        if (stop == Sent::Gone)
            continue;
        if (stop == Sent::Yes) {
            found_[next].stopped = true;
            found_[next].shownStopped = met.shownStopped;
            pending_ = true;
        }
        // A process this one may not stop may have children it may: they are walked too.
        if (!addChildren(found.pid, met.folder.get(), met.threads, lists))
            return false;
    }
    return true;
}

bool DescendantsEnd::addChildren(pid_t parent, int folder, long threads, bool lists) {
    bool room = true;
    const auto add = [&](pid_t child) {
        room = found_.size() < kMostFound && found_.push(Found{child, parent, false, false});
        return room;
    };
    if (lists)
        forEachListedChild(folder, parent, threads, add);
    else
        table_.forEachChild(parent, add);
    return room;
}

DescendantsEnd::Progress DescendantsEnd::compareWithWalkBefore() {
    Progress progress{0, 0, true};
    for (const Found &found : found_) {
        if (!found.stopped)
            continue;
        if (!found.shownStopped)
            ++progress.unshown;
        if (!std::binary_search(stoppedBefore_.begin(), stoppedBefore_.end(), found.pid))
            ++progress.fresh;
    }
    stoppedBefore_.clear();
    for (const Found &found : found_)
        if (found.stopped)
            progress.kept = progress.kept && stoppedBefore_.push(found.pid);
    std::sort(stoppedBefore_.begin(), stoppedBefore_.end());
    return progress;
}

DescendantsRound DescendantsEnd::killStopped() {
    const bool byId = self_ == ::getpid();
    const std::size_t before = killed_.size();
    // Children before their parents: a parent killed first could leave a process group of
    // stopped processes orphaned, which the kernel then continues (SIGHUP, SIGCONT).
    for (std::size_t i = found_.size(); i-- > 0;) {
        const Found &found = found_[i];
        if (!found.stopped)
            continue;
        const Met met = meet(proc_.get(), found.pid, found.parent, self_);
        if (met.standing == Standing::LookAgain)
            pending_ = true;
        if (met.standing != Standing::Below ||
            sendSignal(met, found.pid, SIGKILL, byId) != Sent::Yes)
            continue;
        pending_ = true;
        if (!killedBefore(found.pid, before)) {
            killedAfresh_ = true;
            // Short of memory, it is only not known as killed before, should it come again.
            (void)killed_.push(found.pid);
        }
    }
    if (killedAfresh_)
        ++killingRounds_;
    if (killed_.size() != before)
        std::sort(killed_.begin(), killed_.end());
    found_.clear();
    proc_.reset();
    // A walk cut short leaves more to find.
    return pending_ || !walked_ ? DescendantsRound::Pending : DescendantsRound::Done;
}

LeftoverFigures DescendantsEnd::figures() const {
    return {killingRounds_, static_cast<long>(killed_.size()), walks_};
}

bool DescendantsEnd::killedBefore(pid_t pid, std::size_t sorted) const {
    return std::binary_search(killed_.begin(), killed_.begin() + sorted, pid);
}

bool closeDescriptorsFrom(int first) {
    return ::close_range(static_cast<unsigned>(first), ~0U, 0) == 0 ||
           closeListedDescriptorsFrom(first);
}

bool closeListedDescriptorsFrom(int first) {
    const orvane::Descriptor listing(::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return false;
    // The listing's own descriptor stays open until its last batch is read.
    forEachNumberedEntry(listing.get(), [&](long fd, const char *) {
        if (fd >= first && fd != listing.get())
            ::close(static_cast<int>(fd));
        return true;
    });
    return true;
}

} // namespace vornapi
