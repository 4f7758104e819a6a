// The first pass over an assembly source: parses it and builds the program.
#ifndef ASSEMBLER_SOURCE_SOURCEREADER_H
#define ASSEMBLER_SOURCE_SOURCEREADER_H

#include "assembler/DescTables.h"
#include "assembler/Program.h"
#include "assembler/Settings.h"

#include <cstdio>
#include <string>

namespace zorp {

// Reads settings.srcFile; "could not open" when it cannot be opened.
void readSourceFile(const DescTables &tables, Program &program, Settings &settings);

// Reads a source from an open stream; `name` prefixes the messages.
void readSource(std::FILE *in, const std::string &name, const DescTables &tables, Program &program,
                Settings &settings);

} // namespace zorp

#endif
