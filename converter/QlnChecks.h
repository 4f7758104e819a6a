// What ordo-qln checks of a model its writer has taken: that the compiler generator reads each
// described instruction as the architecture file means it.
#ifndef ORDO_QLNCHECKS_H
#define ORDO_QLNCHECKS_H

#include "converter/model/ArchInfo.h"

#include <vector>

namespace ordo {

// The description gives an instruction's fields only by their lengths, from the lowest bit up,
// so the fields of its type must lie one right below the other from the highest bit down, none
// inverted or below bit 0; an opcode value is written in 32 bits, so no opcode field is wider;
// and the compiler generator takes a syntax only with as many ")" as "(". Throws
// orvane::ToolError with a report naming the line for the first described instruction that
// breaks one of these rules.
void requireCompilerReadable(const std::vector<Ckf *> &describedFunctions);

} // namespace ordo

#endif
