// quillon's command line: five mode options, help and version, and the input files.
#ifndef ORVANE_COMPILERGEN_COMMANDLINE_H
#define ORVANE_COMPILERGEN_COMMANDLINE_H

#include <ostream>
#include <string>
#include <vector>

namespace qg {

struct CommandLineOptions {
    int archc = 0;
    int binutils = 0;
    int compiler = 0;
    int html = 0;
    int behavior_template = 0;
    std::vector<std::string> inputs;
};

enum class ParseOutcome { Run, ExitSuccess, ExitFailure };

// Fills `options`; help and version are printed on `out`, repeated options reported on
// `err` (the option parser's own diagnostics go to standard error).
ParseOutcome command_line_parse(int argc, char **argv, CommandLineOptions &options,
                                std::ostream &out, std::ostream &err);
void command_line_print_help(std::ostream &out);
void command_line_print_version(std::ostream &out);

} // namespace qg

#endif
