// Reading one of the assembler's input files whole, so that the scanners work on one buffer.
#ifndef ASSEMBLER_INPUTFILE_H
#define ASSEMBLER_INPUTFILE_H

#include "common/input_extent.h"

#include <string>

namespace zorp {

struct InputText {
    std::string text;
    // Whether `text` is the first lines of a longer stream, whose reader fails the read
    // (failRead) where it finds no error before their end.
    orvane::InputExtent extent;
};

// The contents of `path`. A file that cannot be opened, or that is a directory, ends the run
// with "could not open <path>" (255); a read error with failRead.
InputText readInputFile(const std::string &path);

// Ends the run with "read error on <path>" (2).
[[noreturn]] void failRead(const std::string &path);

} // namespace zorp

#endif
