// What a script's keeper tells the call that started it, through their channel (a socket, which
// holds whatever the caller does with SIGCHLD), and how the call lets the keeper end: in the
// keeper, with system calls alone.
#ifndef VORNAPI_KEEPER_CALLER_REPORT_H
#define VORNAPI_KEEPER_CALLER_REPORT_H

#include "vornapi/keeper/keeper_events.h"
#include "vornapi/keeper/leftover_figures.h"

#include <optional>

namespace vornapi {

// Whether the interpreter ended on its own (rather than killed on the caller's order), and then
// its wait status; and what ending what it left took.
struct Report {
    bool endedOnItsOwn;
    int status;
    LeftoverFigures leftovers;
};

// Gives the call the report on `channel` and waits for its leave to end: the call unregisters
// the keeper before its id may be reaped and given to another process. A caller that ordered the
// end still holds the keeper's id to signal, so its leave is awaited all the same; a caller that
// has ended gives none (and one that forked the channel into another process may never close
// it).
void tellCaller(KeeperEvents &events, int channel, const Report &report);

// The call's side: the keeper's report; nullopt when it ended without one.
std::optional<Report> readReport(int channel);

// Lets the keeper end, once the call no longer holds its id.
void letKeeperGo(int channel);

} // namespace vornapi

#endif
