// What a script's keeper waits for, in the copy of the caller that fork made (system calls
// alone): a child's end (SIGCHLD), its caller's order to end (`endSignal` from the caller, by
// its signal handler or as its parent-death signal) or the caller's end, and the call's word on
// the channel. Every signal stays blocked; the two are read from a signalfd, so a wait may take
// the channel, a time limit and the signals at once.
#ifndef VORNAPI_KEEPER_KEEPER_EVENTS_H
#define VORNAPI_KEEPER_KEEPER_EVENTS_H

#include <sys/types.h>

namespace vornapi {

class KeeperEvents {
public:
    KeeperEvents(pid_t caller, int endSignal);
    KeeperEvents(const KeeperEvents &) = delete;
    KeeperEvents &operator=(const KeeperEvents &) = delete;
    ~KeeperEvents();

    // False when the signals cannot be read (no descriptor left).
    bool ok() const { return signals_ >= 0; }
    // Waits until one of the signals comes, `channel` (when not -1) turns readable or
    // `timeoutMs` have passed (-1: no limit), and takes the signals that came. True when
    // `channel` is readable. A wait that fails (but for a signal's interruption, which it
    // outlasts) is taken for the caller's end, as nothing the caller does can be awaited then.
    bool wait(int timeoutMs, int channel = -1);
    // Whether the caller has ended: this process has another parent now (or could not wait).
    bool callerEnded() const;
    // Whether the caller ordered the end: its own `endSignal` (another process's is not its
    // order), or its end.
    bool endOrdered() const { return ordered_ || callerEnded(); }

private:
    void takeSignals();

    int signals_;
    pid_t caller_;
    int endSignal_;
    bool ordered_ = false;
    bool cannotWait_ = false;
};

} // namespace vornapi

#endif
