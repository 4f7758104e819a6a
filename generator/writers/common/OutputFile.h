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

// One output of the run. Its temporary is made at once: when that fails a generation error
// "cannot open output file" + (" (kind)`" or " `") + "path': reason" is raised. close() hands the
// text over and raises "cannot write output file `path': reason" when it could not be written; the
// file replaces its older one only when the run commits its outputs.
class OutputFile {
public:
    OutputFile(RunOutputs &outputs, const std::string &path, const char *kind = nullptr);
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
