// The assembly listing: source program with locations and codes, cross reference, sections.
#ifndef ASSEMBLER_LISTING_H
#define ASSEMBLER_LISTING_H

#include "assembler/Program.h"
#include "assembler/SecondPass.h"
#include "assembler/Settings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zorp {

// Writes the notice lines to standard output and the three lists to the list file (or
// standard output).
void writeListing(const Program &program, const std::vector<DumpList> &lists,
                  const Settings &settings);

// Hexadecimal text of a dump's code, in listing form (big endian).
std::string codeHex(const Code &code);

// The code text byte-reversed for little endian; odd or short texts stay, with a warning.
std::string littleEndianText(const std::string &hex);

// Splits a text into lines at LF, CR LF or CR, each line keeping its line end.
std::vector<std::string> splitLines(const std::string &text);

} // namespace zorp

#endif
