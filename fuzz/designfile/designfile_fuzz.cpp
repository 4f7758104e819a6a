// Any bytes as a design file: the reader and the conversion either build their records or
// stop with a message, never crash.
#include "common/tool_error.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The first byte picks the converter's (even) or the estimator's (odd) reading.
    if (size == 0)
        return 0;
    const bool estimator = data[0] & 1;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::ostringstream out, err;
    try {
        if (estimator) {
            const dt::DesignTree tree =
                dt::rw_parse_design_text(text, out, err, dt::Dialect::Estimator);
            dt::rw_read_resources(tree.root(), out, dt::Dialect::Estimator);
            dt::rw_read_instruction_type(tree.root(), out, dt::Dialect::Estimator);
            dt::rw_read_instructions(tree.root(), out, dt::Dialect::Estimator);
        } else {
            const dt::DesignTree tree = dt::rw_parse_design_text(text, out, err);
            dt::rw_convert_design(tree.root(), err);
        }
    } catch (const orvane::ToolError &) {
    }
    return 0;
}
