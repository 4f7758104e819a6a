// What tessar holds a written description to beyond what its writers refuse: that the
// generator reads it as meant. The checks run once the whole description is written, so a
// design the writers refuse gets the writers' message first.
#ifndef ORVANE_DESIGNTOOLS_DESCRIPTIONCHECKS_H
#define ORVANE_DESIGNTOOLS_DESCRIPTIONCHECKS_H

#include "designtools/tessar/DescriptionWriter.h"

namespace dt {

// Throws ToolError with the first refusal: names and exceptions, stages, resources,
// instruction types, ports and instructions, in that order.
void check_description(const DescriptionContext &ctx);

} // namespace dt

#endif
