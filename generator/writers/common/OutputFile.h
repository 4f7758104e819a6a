// The files that the HDL writers create: path rule, opening and checked closing.
#ifndef PLG_OUTPUTFILE_H
#define PLG_OUTPUTFILE_H

#include "generator/core/String.h"

#include <fstream>
#include <string>

namespace Plg {

// outDir + "/" (unless it ends in one; "./" when empty) + name + extension. The name becomes
// part of a path, so anything but a module name (letters, digits, '_') raises
// GenerationError rather than reach the file system.
std::string outputFilePath(const String &outDir, const String &name, const char *extension);

// A file created or truncated for writing. Failing to open raises GenerationError
// "cannot open output file" [+ " (kind)"] + " `path'"; a write that failed is found by
// close(), which raises "cannot write output file `path'". The destructor closes quietly.
class OutputFile {
public:
    explicit OutputFile(const std::string &path, const char *kind = nullptr);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    std::ostream &stream() { return out_; }
    const std::string &path() const { return path_; }
    // Flushes and closes; raises GenerationError when anything written was lost.
    void close();

private:
    std::string path_;
    std::ofstream out_;
};

} // namespace Plg

#endif
