// Writes description tables back as description text, in the layout ordo-asm writes, so that a
// description ordo-asm wrote is written back byte for byte.
#ifndef ASSEMBLER_DESC_DESCWRITER_H
#define ASSEMBLER_DESC_DESCWRITER_H

#include "assembler/core/DescTables.h"

#include <string>

namespace zorp {

std::string writeDescription(const DescTables &tables);

} // namespace zorp

#endif
