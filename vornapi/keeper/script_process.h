// The process of a model script: the interpreter, found through PATH, started directly with an
// argument vector. It runs in the caller's process group, with the caller's terminal, standard
// input and standard error, so the terminal's job control treats it as part of the caller; it
// ends when the caller ends, however the caller ends, and whatever it started ends with it, or
// with the script when the script ends first, however deep it lies (but a process the caller
// may not signal, another user's, which is left running).
#ifndef VORNAPI_KEEPER_SCRIPT_PROCESS_H
#define VORNAPI_KEEPER_SCRIPT_PROCESS_H

#include "vornapi/keeper/leftover_figures.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vornapi {

// How long a call waits for what the script left to end once all of it that could be signalled
// was killed (a process held by another's trace, or in the kernel); then it returns whatever
// still runs. Ending what can be ended is never cut short.
inline constexpr std::chrono::seconds kLeftoverDeadline(3);

// Runs `program` (a name looked up in PATH) with `args` after its name, its standard output on
// `outputFd`, and waits for it and everything it started to end (what it left killed, waiting
// at most kLeftoverDeadline for what does not end once killed). The program's wait status,
// whatever the caller does with SIGCHLD: an exit status of 127 when it could not be executed;
// nullopt when it is not found, no process could be started, or it was ended before it ended on
// its own (the caller's end, or its keeper killed).
std::optional<int> runScriptProcess(const std::string &program,
                                    const std::vector<std::string> &args, int outputFd);

// The same, waiting at most `leftoverDeadline` for what the script left and does not end once
// killed; `figures`, where given, gets what ending that took, when the keeper told it.
std::optional<int> runScriptProcess(const std::string &program,
                                    const std::vector<std::string> &args, int outputFd,
                                    std::chrono::milliseconds leftoverDeadline,
                                    LeftoverFigures *figures = nullptr);

} // namespace vornapi

#endif
