// Any text as a field-value expression: a value or a documented result code, never a crash.
// A failed evaluation leaves 0 as the result, and every call starts afresh, so evaluating the
// same text again gives the same answer.
#include "compilergen/model/ExpressionEvaluator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    int64_t value = 1;
    const int code = qg::evaluate_expression(text.c_str(), value);
    if (code != qg::kExpressionOk && code != qg::kExpressionSyntaxError &&
        code != qg::kExpressionTooDeep)
        std::abort();
    if (code == qg::kExpressionSyntaxError && value != 0)
        std::abort();
    int64_t again = 2;
    if (qg::evaluate_expression(text.c_str(), again) != code || (code == 0 && again != value))
        std::abort();
    return 0;
}
