// What ending a script's leftovers took, counted by its keeper and told to the call with the
// script's status: what the time alone does not show, such as a tree killed more than once
// because it grew back.
#ifndef VORNAPI_KEEPER_LEFTOVER_FIGURES_H
#define VORNAPI_KEEPER_LEFTOVER_FIGURES_H

namespace vornapi {

struct LeftoverFigures {
    // Rounds that killed a process no round before had killed.
    long killingRounds = 0;
    // Processes killed, each counted once.
    long killed = 0;
    // Walks down the tree, in all rounds.
    long walks = 0;
};

} // namespace vornapi

#endif
