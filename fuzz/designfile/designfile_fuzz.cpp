// Any bytes as a design file: the reader and the conversion either build their records or
// stop with a message, never crash.
#include "designtools/DesignError.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::ostringstream out, err;
    try {
        const dt::DesignTree tree = dt::rw_parse_design_text(text, out, err);
        dt::rw_convert_design(tree.root(), err);
    } catch (const dt::DesignError &) {
    }
    return 0;
}
