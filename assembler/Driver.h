// One assembler run: command line, description, both passes, listing and debug dumps.
#ifndef ASSEMBLER_DRIVER_H
#define ASSEMBLER_DRIVER_H

#include <string>
#include <vector>

namespace zorp {

// Runs the assembler on the words after the program name and returns the exit status;
// messages go to standard error.
int runAssembler(const std::vector<std::string> &words);

} // namespace zorp

#endif
