/*
 * Takes SIGCHLD and the end signal from a signalfd, so that one poll covers them and the channel.
 * wait() drains the signals and records an order or a failed poll in flags that later calls of
 * endOrdered() and callerEnded() read. Both signals must be blocked beforehand, or they would be
 * delivered instead of read.
 */
#include "vornapi/keeper/keeper_events.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace vornapi {

namespace {

int signalsOf(int endSignal) {
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGCHLD);
    sigaddset(&awaited, endSignal);
    return ::signalfd(-1, &awaited, SFD_NONBLOCK | SFD_CLOEXEC);
}

} // namespace

KeeperEvents::KeeperEvents(pid_t caller, int endSignal)
    : signals_(signalsOf(endSignal)), caller_(caller), endSignal_(endSignal) {}

KeeperEvents::~KeeperEvents() {
    if (signals_ >= 0)
        ::close(signals_);
}

bool KeeperEvents::wait(int timeoutMs, int channel) {
    pollfd ready[2] = {{signals_, POLLIN, 0}, {channel, POLLIN, 0}};
    int n = 0;
    while ((n = ::poll(ready, channel >= 0 ? 2 : 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (n < 0)
        cannotWait_ = true;
    if (n <= 0)
        return false;
    if (ready[0].revents)
        takeSignals();
    // Any event counts, so a hangup on the channel also gives true.
    return channel >= 0 && ready[1].revents != 0;
}

bool KeeperEvents::callerEnded() const { return cannotWait_ || ::getppid() != caller_; }

void KeeperEvents::takeSignals() {
    signalfd_siginfo info{};
    for (;;) {
        const ssize_t n = ::read(signals_, &info, sizeof info);
        if (n < 0 && errno == EINTR)
            continue;
        // With SFD_NONBLOCK the read fails once no signal is left, which ends the loop; SIGCHLD is
        // only consumed, as its arrival has already ended the poll.
        if (n != static_cast<ssize_t>(sizeof info))
            return;
        if (static_cast<int>(info.ssi_signo) == endSignal_ &&
            static_cast<pid_t>(info.ssi_pid) == caller_)
            ordered_ = true;
    }
}

} // namespace vornapi
