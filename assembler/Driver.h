// One assembler run: command line, description, both passes, listing and debug dumps.
#ifndef ASSEMBLER_DRIVER_H
#define ASSEMBLER_DRIVER_H

#include <ostream>
#include <string>
#include <vector>

namespace zorp {

// Runs the assembler on the words after the program name and returns the exit status. What
// the run prints goes to `out` (notices, the listing without a list file, version, -debug
// output) and `err` (usage, warnings, the message that ends a failed run); a failed write to
// `out` fails the run.
int runAssembler(const std::vector<std::string> &words, std::ostream &out, std::ostream &err);
// The same on a program's arguments (argv[0] its name). A run that cannot have the memory it
// needs ends with "zorp: out of memory" and 255, wherever the allocation failed.
int runAssembler(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

} // namespace zorp

#endif
