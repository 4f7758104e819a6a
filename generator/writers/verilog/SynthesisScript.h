// The command script of a logic-synthesis tool for a generated design.
#ifndef PLG_SYNTHESISSCRIPT_H
#define PLG_SYNTHESISSCRIPT_H

#include "generator/core/List.h"
#include "generator/core/RunOutputs.h"
#include "generator/core/String.h"
#include "generator/hdl/HDLWriter.h"

namespace Plg {

// Writes pathBase + ".scr": reads of the sub-modules' databases (one per distinct component,
// in order of first instance), analysis and elaboration of NAME, a 20-unit clock on the first
// clock port, a zero delay constraint, compile and write. A file that cannot be opened or
// written raises a generation error.
void writeSynthesisScript(RunOutputs &outputs, const String &name, const String &pathBase,
                          const List<HDLPort *> &ports, const List<InstanceView> &instances);

} // namespace Plg

#endif
