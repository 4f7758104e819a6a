// The assembler's command line: option words and the file-name states that follow them.
#ifndef ASSEMBLER_COMMANDLINE_H
#define ASSEMBLER_COMMANDLINE_H

#include "assembler/core/RunStreams.h"
#include "assembler/core/Settings.h"

#include <string>
#include <vector>

namespace zorp {

constexpr int kContinueRun = -1;

// Fills `settings` from the words after the program name. Returns kContinueRun when the run
// goes on, or the exit status when the command line ends it (usage, version, errors).
int parseCommandLine(const std::vector<std::string> &words, Settings &settings,
                     const RunStreams &streams);

std::string usageText();

} // namespace zorp

#endif
