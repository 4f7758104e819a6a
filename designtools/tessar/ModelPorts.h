// The parts of a model's port and function texts that tessar checks a design against: the
// ports by name, and the output port of a function.
#ifndef ORVANE_DESIGNTOOLS_MODELPORTS_H
#define ORVANE_DESIGNTOOLS_MODELPORTS_H

#include "designtools/tessar/ModelLookup.h"

#include <optional>
#include <string>

namespace dt {

// A port of the port text: a vector one with its bounds, or a single bit.
struct ModelPort {
    bool vector = false;
    int msb = 0;
    int lsb = 0;
};

// The first port of that name in the port text (NAME DIR TYPE [MSB LSB] KIND a line).
std::optional<ModelPort> find_model_port(const std::string &portText, const std::string &name);

// The output port of the first function of that name, when it has exactly one output.
std::optional<std::string> sole_function_output(const std::string &functionText,
                                                const std::string &function);

} // namespace dt

#endif
