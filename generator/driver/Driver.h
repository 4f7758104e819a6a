// One run of the RTL generator, shared by the three builds pilgo-systemc, pilgo-verilog and
// pilgo-vhdl. Each build's main constructs its writer, wraps it in a ModelBackEnd and hands
// that to runGenerator; nothing else differs between the builds.
#ifndef PLG_DRIVER_H
#define PLG_DRIVER_H

#include "generator/core/ModelBackEnd.h"
#include "generator/core/RunOutputs.h"

#include <ostream>

namespace Plg {

// The whole run: command line, parameter file, description, checks, then the varinfo.xml
// frame around the back end, and last the outputs committed together (an output that is one
// of the two input files is refused first). Returns the exit status: 0, 1 (usage), the
// front-end error code, or kRunFailed (-1, status 255) for a run stopped by an error object,
// a failed write among them. Messages go to `err`; the usage text and the line of a module file
// that cannot be opened go to `out`.
int runGenerator(int argc, char **argv, ModelBackEnd &backEnd, RunOutputs &outputs,
                 std::ostream &out, std::ostream &err);

} // namespace Plg

#endif
