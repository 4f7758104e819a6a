// The -debug dumps of the assembler's tables, written to standard output after the listing.
#ifndef ASSEMBLER_DEBUGDUMP_H
#define ASSEMBLER_DEBUGDUMP_H

#include "assembler/core/DescTables.h"
#include "assembler/core/Program.h"
#include "assembler/SecondPass.h"
#include "assembler/core/Settings.h"

#include <string>
#include <vector>

namespace zorp {

// All dumps in their fixed order, as one text.
std::string debugDumps(const Settings &settings, const DescTables &tables, const Program &program,
                       const std::vector<DumpList> &lists);

} // namespace zorp

#endif
