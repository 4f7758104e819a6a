// One run of the RTL generator, shared by the three builds pilgo-systemc, pilgo-verilog and
// pilgo-vhdl. Each build's main constructs its writer, wraps it in a ModelBackEnd and hands
// that to runGenerator; nothing else differs between the builds.
#ifndef PLG_DRIVER_H
#define PLG_DRIVER_H

#include "generator/core/String.h"

namespace Plg {

// What follows the front end and the checks: building the RTL model of the description and
// writing it with the build's writer. Either operation may throw RunTimeError.
class ModelBackEnd {
public:
    virtual ~ModelBackEnd() = default;

    // Makes the top-level component from the description model and generates it.
    virtual void generate() = 0;

    // Writes the generated model into outputDir with the build's writer.
    virtual void write(const String &outputDir, const String &nameSpace, bool synthesis) = 0;
};

// The whole run: varinfo.xml frame, command line, parameter file, description, checks, back
// end. Returns the exit status: 0, 1 (usage), the front-end error code, or -1 (status 255)
// for a caught RunTimeError. A null back end ends the run after the front end with a message
// that RTL generation is not available.
int runGenerator(int argc, char **argv, ModelBackEnd *backEnd);

} // namespace Plg

#endif
