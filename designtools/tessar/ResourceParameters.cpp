/*
 * Turns a resource's level code and parameters into the texts the description holds and the level
 * number the model database is asked at. The writer and the checks both use these functions, so a
 * change here alters both what is written and what is checked.
 */
#include "designtools/tessar/ResourceParameters.h"

#include "common/tool_error.h"

namespace dt {

LevelText level_text(int code, const rw_resource &resource) {
    switch (code) {
    case kBehavior:
        return {"Behavior", "Behavior", 1, "behavior"};
    case kRT:
        return {"RT", "RT", 2, "rt"};
    case kGate:
        return {"Synthesis", "Synthesis", 8, "synthesis"};
    // A code other than the three above ends in the Netlist message.
    default:
        break;
    }
    throw orvane::ToolError(
        orvane::format("error: Resource '%s' asks for the Netlist level, which the "
                       "generator cannot read.\n",
                       textOr(resource.name)),
        1);
}

std::string parameter_line(const rw_resource &resource, const std::string &modelPath,
                           int databaseLevel, ModelLookup &models) {
    std::string line;
    for (std::size_t i = 0; i < resource.parameters.size(); ++i) {
        const rw_parameter &parameter = resource.parameters[i];
        // A refused parameter is left out without a message. When both are accepted, WIDTH of 8
        // and DEPTH of 4 give "WIDTH=8 DEPTH=4", in the design's order.
        if (!models.acceptsParameter(modelPath, databaseLevel, textOr(parameter.name),
                                     textOr(parameter.value)))
            continue;
        line += textOr(parameter.name);
        line += "=";
        line += textOr(parameter.value);
        if (i + 1 < resource.parameters.size())
            line += " ";
    }
    return line;
}

} // namespace dt
