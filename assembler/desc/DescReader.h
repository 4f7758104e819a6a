// Reads an assembler description into its tables; every fault ends the read with an
// orvane::ToolError.
#ifndef ASSEMBLER_DESC_DESCREADER_H
#define ASSEMBLER_DESC_DESCREADER_H

#include "assembler/core/DescTables.h"
#include "common/input_extent.h"

#include <string>

namespace zorp {

// Reads the file `path`; "could not open" when it cannot be opened.
void readDescriptionFile(const std::string &path, DescTables &tables);

// Reads the description held in `text`; `name` prefixes the messages. When `extent` says the
// text is the first lines of a longer input, a read without an error before their end fails
// as a read error of `name`.
void readDescription(const std::string &text, const std::string &name, DescTables &tables,
                     orvane::InputExtent extent = {});

} // namespace zorp

#endif
