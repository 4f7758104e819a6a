/*
 * Builds printf-style text by measuring first and then writing, and sends warning text to standard
 * error.
 */
#include "assembler/AsmError.h"

#include <cstdarg>
#include <cstdio>

namespace zorp {

std::string format(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The measuring call uses up its list, so it gets a copy.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

void warn(const std::string &text) { std::fwrite(text.data(), 1, text.size(), stderr); }

} // namespace zorp
