// The assembly listing: source program with locations and codes, cross reference, sections.
#ifndef ASSEMBLER_LISTING_H
#define ASSEMBLER_LISTING_H

#include "assembler/core/Program.h"
#include "assembler/core/RunStreams.h"
#include "assembler/SecondPass.h"
#include "assembler/core/Settings.h"

#include <ostream>
#include <string>
#include <vector>

namespace zorp {

// Writes the notice lines to streams.out and the three lists (the source list from `source`,
// the text the passes read) to the list file (or streams.out), in blocks as they are made;
// warnings go to streams.err. The list file replaces an older one only when complete; a
// listing that cannot be written whole ends the run.
void writeListing(const Program &program, const std::vector<DumpList> &lists,
                  const Settings &settings, const std::string &source,
                  const RunStreams &streams);

// Appends the hexadecimal text of a dump's code, in listing form (big endian).
void appendCodeHex(std::string &out, const Code &code, std::ostream &warnings);

// The code text byte-reversed for little endian; odd or short texts stay, with a warning.
std::string littleEndianText(const std::string &hex, std::ostream &warnings);

} // namespace zorp

#endif
