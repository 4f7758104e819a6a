// Reads an assembler description into its tables; every fault ends the read with an AsmError.
#ifndef ASSEMBLER_DESC_DESCREADER_H
#define ASSEMBLER_DESC_DESCREADER_H

#include "assembler/DescTables.h"

#include <cstdio>
#include <string>

namespace zorp {

// Reads the file `path`; "could not open" when it cannot be opened.
void readDescriptionFile(const std::string &path, DescTables &tables);

// Reads a description from an open stream; `name` prefixes the messages.
void readDescription(std::FILE *in, const std::string &name, DescTables &tables);

} // namespace zorp

#endif
