// One run of the RTL generator, shared by the three builds pilgo-systemc, pilgo-verilog and
// pilgo-vhdl. Each build's main constructs its writer, wraps it in a ModelBackEnd and hands
// that to runGenerator; nothing else differs between the builds.
#ifndef PLG_DRIVER_H
#define PLG_DRIVER_H

#include "generator/core/Diagnostics.h"
#include "generator/core/ModelBackEnd.h"
#include "generator/core/RunOutputs.h"

namespace Plg {

// The whole run: command line, parameter file, description, checks, then the varinfo.xml
// frame around the back end, and last the outputs committed together (an output that is one
// of the two input files is refused first). Returns the exit status: 0, 1 (usage), the
// front-end error code, or -1 (status 255) for a caught RunTimeError, a failed write among them.
// Every message of the run goes to `diagnostics`.
int runGenerator(int argc, char **argv, ModelBackEnd &backEnd, RunOutputs &outputs,
                 Diagnostics &diagnostics);

// The same with the program's diagnostics over standard error and standard output.
int runGenerator(int argc, char **argv, ModelBackEnd &backEnd, RunOutputs &outputs);

} // namespace Plg

#endif
