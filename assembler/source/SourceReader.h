// The first pass over an assembly source: parses it and builds the program.
#ifndef ASSEMBLER_SOURCE_SOURCEREADER_H
#define ASSEMBLER_SOURCE_SOURCEREADER_H

#include "assembler/core/DescTables.h"
#include "assembler/core/Program.h"
#include "assembler/core/RunStreams.h"
#include "assembler/core/Settings.h"
#include "common/input_extent.h"

#include <string>

namespace zorp {

// Reads the source held in `text`; `name` prefixes the messages. The program's records view
// `text`, which must outlive them. When `extent` says the text is the first lines of a longer
// input, a read without an error before their end fails as a read error of `name`.
void readSource(const std::string &text, const std::string &name, const DescTables &tables,
                Program &program, Settings &settings, const RunStreams &streams,
                orvane::InputExtent extent = {});

} // namespace zorp

#endif
