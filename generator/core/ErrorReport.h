// Error codes of the generator's front end and their messages.
//
// A front-end step that fails stores the texts its message needs in errorArguments (and a
// description error its line in errorLine) and returns a code from 2 to 111; main hands the
// code to reportError, and the code becomes the exit status.
#ifndef PLG_ERRORREPORT_H
#define PLG_ERRORREPORT_H

#include "generator/core/Diagnostics.h"
#include "generator/core/String.h"

#include <string>

namespace Plg {

constexpr int kErrorArgumentCount = 10;

// Texts that fill a message, by index; only 0 to 5 are used.
extern String errorArguments[kErrorArgumentCount];
// The code the description grammar set.
extern int errorCode;
// The description line at which the grammar raised its error.
extern int errorLine;
// Set while the grammar reads an interrupt handling block (selects the interrupt messages).
extern bool inInterruptBehavior;

// Empties the error arguments and resets the three values above, so that a process reading
// several descriptions starts each with no error of the one before.
void clearErrorState();

// The header line and message of a code as reportError prints them; empty for 0 and 1.
std::string errorReportText(unsigned code);

// Gives errorReportText(code) to the run's diagnostics.
void reportError(unsigned code, Diagnostics &diagnostics);

// Result codes of the model database library that mapVornError tells apart.
constexpr int VORN_NOT_ENTRY_MODEL = 3;
constexpr int VORN_NOT_ENTRY_DESIGN_LEVEL = 4;
constexpr int VORN_NOT_ENTRY_PARAMETER_KEY = 5;
constexpr int VORN_NOT_ENTRY_PARAMETER_VALUE = 6;

// Turns a failed model-database result into a front-end code (36 to 39) and fills error
// arguments 1 and 2; argument 0, the resource name, is the caller's.
int mapVornError(int result, const String &model, const String &designLevel,
                 const String &parameters);

} // namespace Plg

#endif
