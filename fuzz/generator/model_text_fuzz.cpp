// The port information and function conversion texts of a model: the input is the port
// text, a line "----", and the function text, which is read against the ports.
#include "generator/core/ModelTextReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t split = input.find("\n----\n");
    const std::string portText = input.substr(0, split);
    const std::string functionText =
        split == std::string::npos ? std::string() : input.substr(split + 6);
    Plg::List<Plg::PortInfo> ports;
    if (Plg::parsePortInfoText(portText.c_str(), ports) != 0)
        return 0;
    Plg::FunctionInfoTable functions;
    Plg::parseFunctionText(functionText.c_str(), ports, functions);
    return 0;
}
