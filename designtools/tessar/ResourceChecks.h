// What the generator reads of the models of a design's resources, checked once the description
// is written: each resource's parameters as a whole, the mask registers' bits, and the read()
// functions of the program counter and the instruction register.
#ifndef ORVANE_DESIGNTOOLS_RESOURCECHECKS_H
#define ORVANE_DESIGNTOOLS_RESOURCECHECKS_H

#include "designtools/tessar/DescriptionWriter.h"
#include "designtools/tessar/ModelLookup.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace dt {

// A resource's model texts for simulation and for synthesis; none where the model database
// could not give them for a reason other than the resource's parameters.
struct ResourceTexts {
    std::optional<ModelTexts> simulation;
    std::optional<ModelTexts> synthesis;
};
using ResourceTextsByName = std::unordered_map<std::string, ResourceTexts>;

// Throws ToolError with the first refusal; returns the resources' model texts, by name.
ResourceTextsByName check_resources(const DescriptionContext &ctx);

} // namespace dt

#endif
