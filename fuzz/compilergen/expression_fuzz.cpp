// Any text as a field-value expression: a value or a result code, never a crash.
#include "compilergen/model/ExpressionEvaluator.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    int64_t value = 0;
    qg::evaluate_expression(text.c_str(), value);
    return 0;
}
