// One run of the RTL generator, shared by the three builds pilgo-systemc, pilgo-verilog and
// pilgo-vhdl. Each build's main constructs its writer, wraps it in a ModelBackEnd and hands
// that to runGenerator; nothing else differs between the builds.
#ifndef PLG_DRIVER_H
#define PLG_DRIVER_H

#include "generator/core/Diagnostics.h"
#include "generator/core/ModelBackEnd.h"

namespace Plg {

// The whole run: command line, parameter file, description, checks, then the varinfo.xml
// frame around the back end. Returns the exit status: 0, 1 (usage), the front-end error code, or -1
// (status 255) for a caught RunTimeError. A null back end ends the run after the front end with a
// message that RTL generation is not available. Every message of the run goes to `diagnostics`.
int runGenerator(int argc, char **argv, ModelBackEnd *backEnd, Diagnostics &diagnostics);

// The same with the program's diagnostics over standard error and standard output.
int runGenerator(int argc, char **argv, ModelBackEnd *backEnd);

} // namespace Plg

#endif
