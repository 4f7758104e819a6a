// The errors that stop a generator run with a text the user must see: an orvane::ToolError
// carrying the whole text to print and the run's failure status.
#ifndef PLG_GENERATORERRORS_H
#define PLG_GENERATORERRORS_H

#include "common/tool_error.h"

#include <string>

namespace Plg {

// What runGenerator returns for a run that stopped on an error: exit status 255.
constexpr int kRunFailed = -1;

// A failure of model generation or writing: "pilgo: error: " and the message. An output file
// that cannot be written, a name that cannot become a module or file name, a database
// instance that the model database could not write.
inline orvane::ToolError generationError(const std::string &message) {
    return orvane::ToolError("pilgo: error: " + message + "\n", kRunFailed);
}

// A description error with its own fixed wording ("pilgo error: ..."), printed as it is.
inline orvane::ToolError reportedError(const std::string &line) {
    return orvane::ToolError(line + "\n", kRunFailed);
}

// The summary of the data path, written into the current directory.
inline constexpr const char *kStructureSummaryFile = "structure.arch";

// The summary that cannot be opened (created, or put in its place) has a line of its own.
[[noreturn]] inline void cannotOpenStructureSummary() {
    throw reportedError("Fatal Error: Output file cannot be opened.");
}

// "cannot open output file" + (" (kind)`" or " `") + path + "'": a kind ("header", "program")
// stands right before the quoted path.
inline std::string cannotOpenOutputText(const std::string &path, const char *kind) {
    return std::string("cannot open output file") +
           (kind ? std::string(" (") + kind + ")`" : std::string(" `")) + path + "'";
}

// A module file that cannot be opened, or put in its place when the run's outputs are
// published: "pilgo: error: " + cannotOpenOutputText as a line for standard output, and the
// system's reason on a line of its own for standard error, which what() gives.
class OutputNotOpened : public orvane::ToolError {
public:
    OutputNotOpened(const std::string &path, const char *kind, const std::string &reason)
        : orvane::ToolError("pilgo: " + path + ": " + reason + "\n", kRunFailed),
          line_("pilgo: error: " + cannotOpenOutputText(path, kind) + "\n") {}
    const std::string &outputLine() const { return line_; }

private:
    std::string line_;
};

// The error of an output that could not be written: its path and the system's reason.
[[noreturn]] inline void cannotWriteOutput(const std::string &path, const std::string &reason) {
    throw generationError("cannot write output file `" + path + "': " + reason);
}

} // namespace Plg

#endif
