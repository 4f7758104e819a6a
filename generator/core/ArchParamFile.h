// The architecture parameter file: ten "key : value" lines after a "//" comment header.
#ifndef PLG_ARCHPARAMFILE_H
#define PLG_ARCHPARAMFILE_H

#include "generator/core/Map.h"
#include "generator/core/String.h"

#include <string>

namespace Plg {

// Reasonable bounds of the two numeric parameters; values outside are refused with the
// parameter's own code rather than carried into widths and counts.
constexpr int kMaxInstructionWidth = 1024;
constexpr int kDelayedSlotLimit = 64; // num_delayed_slots must stay below this

// Reads the file named by option 2 into parameterTable and validates all ten parameters;
// 0 or an error code (3, 10 to 23, 26).
int readArchParamFile();

// The same for the file at `path`, filling `table`.
int readArchParams(const char *path, Map<int, String> &table);

// The parameter num_delayed_slots as a number; 26 when it is absent.
int numDelayedSlots();

} // namespace Plg

#endif
