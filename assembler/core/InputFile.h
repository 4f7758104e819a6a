// Reading one of the assembler's input files whole, so that the scanners work on one buffer.
#ifndef ASSEMBLER_INPUTFILE_H
#define ASSEMBLER_INPUTFILE_H

#include <string>

namespace zorp {

// The contents of `path`. A file that cannot be opened, or that is a directory, ends the run
// with "could not open <path>" (255); a read error with "read error on <path>" (2).
std::string readInputFile(const std::string &path);

} // namespace zorp

#endif
