// Reading one of the assembler's input files whole, so that the scanners work on one buffer.
#ifndef ASSEMBLER_INPUTFILE_H
#define ASSEMBLER_INPUTFILE_H

#include <string>

namespace zorp {

struct InputText {
    std::string text;
    // A stream past the bound (see orvane::readTextFile): `text` holds its first lines, and a
    // reader that finds no error before their end fails the read (failRead).
    bool cut = false;
};

// The contents of `path`. A file that cannot be opened, or that is a directory, ends the run
// with "could not open <path>" (255); a read error with failRead.
InputText readInputFile(const std::string &path);

// Ends the run with "read error on <path>" (2).
[[noreturn]] void failRead(const std::string &path);

} // namespace zorp

#endif
