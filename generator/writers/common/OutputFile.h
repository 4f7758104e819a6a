// The files that the HDL writers create: path rule, and the text of one file handed to the run's
// outputs when complete.
#ifndef PLG_OUTPUTFILE_H
#define PLG_OUTPUTFILE_H

#include "generator/core/RunOutputs.h"
#include "generator/core/String.h"

#include <sstream>
#include <string>

namespace Plg {

// outDir + "/" (unless it ends in one; "./" when empty) + name + extension. The name becomes
// part of a path, so anything but a module name (letters, digits, '_') raises
// a generation error rather than reach the file system.
std::string outputFilePath(const String &outDir, const String &name, const char *extension);

// Where the line of an output that cannot be opened goes.
enum class OpenFailureLine {
    // A module file: the line on standard output and the reason on standard error
    // (OutputNotOpened), also when the file cannot be put in its place as the run commits.
    StandardOutput,
    // Any other file: one generation error "cannot open output file `path': reason".
    StandardError,
};

// One output of the run. Its temporary is made at once: when that fails, the run ends with the
// line "cannot open output file" + (" (kind)`" or " `") + "path'" as `line` says. close() hands
// the text over and raises "cannot write output file `path': reason" when it could not be
// written; the file replaces its older one only when the run commits its outputs.
class OutputFile {
public:
    OutputFile(RunOutputs &outputs, const std::string &path, const char *kind = nullptr,
               OpenFailureLine line = OpenFailureLine::StandardOutput);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    std::ostream &stream() { return text_; }
    const std::string &path() const { return file_.path(); }
    void close();

private:
    orvane::PendingFile &file_;
    std::ostringstream text_;
};

} // namespace Plg

#endif
