#include "vornapi/keeper/process_tree.h"

#include "common/descriptor.h"
#include "vornapi/keeper/numbered_entries.h"
#include "vornapi/keeper/stat_line.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vornapi {

namespace {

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

// `id` in decimal, as /proc names its folder (no printf family in the copy fork makes).
void decimalName(pid_t id, char (&name)[16]) {
    char reversed[16];
    std::size_t length = 0;
    for (unsigned long rest = static_cast<unsigned long>(id); length == 0 || rest; rest /= 10)
        reversed[length++] = static_cast<char>('0' + rest % 10);
    for (std::size_t i = 0; i < length; ++i)
        name[i] = reversed[length - 1 - i];
    name[length] = '\0';
}

// Whether the process whose /proc folder is open as `process`, and whose id is `pid`, has a
// thread besides its leader: a process whose main thread has ended shows as a zombie while its
// other threads run on.
bool hasOtherThread(int process, pid_t pid) {
    const orvane::Descriptor threads(::openat(process, "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    bool other = false;
    if (threads)
        forEachNumberedEntry(threads.get(), [&](long thread, const char *) {
            other = thread != pid;
            return !other;
        });
    return other;
}

// What became of one descendant the table showed.
enum class Outcome { Killed, Refused, Gone, LookAgain };

// Kills `pid`, shown as a child of `parent`, through a descriptor of its /proc folder: the
// kernel takes it as the process's own descriptor, so once the parent is checked through it,
// no other process that took the id meanwhile can be hit. The parent may also be this process
// (`self`), which adopts what its descendants leave. kill() serves only where the kernel has no
// pidfd_send_signal and /proc numbers processes as this process does (`killById`).
Outcome killDescendant(int proc, pid_t pid, pid_t parent, pid_t self, bool killById) {
    char name[16];
    decimalName(pid, name);
    const orvane::Descriptor process(::openat(proc, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!process)
        return Outcome::Gone;
    const std::optional<StatFields> now = readStat(process.get(), "stat");
    if (!now)
        return Outcome::Gone;
    if (now->parent != parent && now->parent != self)
        return Outcome::LookAgain;
    // Ended already, unless a thread runs on past its leader's end; this process reaps its
    // own, and the next round finds them gone.
    if ((now->state == 'Z' || now->state == 'X') && !hasOtherThread(process.get(), pid))
        return now->parent == self ? Outcome::LookAgain : Outcome::Gone;
    long sent = ::syscall(SYS_pidfd_send_signal, process.get(), SIGKILL, nullptr, 0);
    if (sent != 0 && errno == ENOSYS && killById)
        sent = ::kill(pid, SIGKILL);
    if (sent == 0)
        return Outcome::Killed;
    if (errno == ESRCH)
        return Outcome::Gone;
    // EPERM: another user's, which this process may not end; ENOSYS: no safe way to signal.
    return Outcome::Refused;
}

} // namespace

DescendantsRound killDescendants(const char *procFolder, ProcessTable &table, Deadline &deadline) {
    const orvane::Descriptor proc(::open(procFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const pid_t self = proc ? idInProc(proc.get()) : -1;
    if (self < 0 || !table.read(proc.get(), deadline))
        return DescendantsRound::Unsearchable;
    if (deadline.passed())
        return DescendantsRound::OutOfTime;
    const bool killById = self == ::getpid();
    bool pending = false;
    const bool walked = table.forEachDescendant(self, [&](pid_t pid, pid_t parent) {
        const Outcome outcome = killDescendant(proc.get(), pid, parent, self, killById);
        pending = pending || outcome == Outcome::Killed || outcome == Outcome::LookAgain;
        return !deadline.passed();
    });
    if (!walked)
        return DescendantsRound::Unsearchable;
    if (deadline.passed())
        return DescendantsRound::OutOfTime;
    return pending ? DescendantsRound::Pending : DescendantsRound::Done;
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
