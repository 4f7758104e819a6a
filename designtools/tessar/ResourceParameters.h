// What the resource section writes for a resource's levels and parameters, shared by the
// writer and the checks that ask the model database about the same parameter strings.
#ifndef ORVANE_DESIGNTOOLS_RESOURCEPARAMETERS_H
#define ORVANE_DESIGNTOOLS_RESOURCEPARAMETERS_H

#include "designtools/designfile/DesignRecord.h"
#include "designtools/tessar/ModelLookup.h"

#include <string>

namespace dt {

// The design_level texts of the two blocks for a level code, and the level the model database
// is asked at, with its name in a model file's <design_level>.
struct LevelText {
    const char *simulation;
    const char *synthesis;
    int databaseLevel;
    const char *databaseName;
};

// Throws ToolError for the Netlist level, which the generator cannot read.
LevelText level_text(int code, const rw_resource &resource);

// The resource's parameters that the model accepts at the level, as the parameter line holds
// them; empty when it accepts none.
std::string parameter_line(const rw_resource &resource, const std::string &modelPath,
                           int databaseLevel, ModelLookup &models);

} // namespace dt

#endif
