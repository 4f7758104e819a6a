/*
 * Builds the pieces of text that error messages are made of: formatted messages, system error
 * texts and shortened quotations of input. Each function returns its result as a new string.
 */
#include "common/tool_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvane {

std::string format(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring the length uses up the list it is given, so it works on a copy and `args` stays
    // fresh for the call that writes.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

std::string errnoText(int error) { return std::strerror(error); }

std::string excerpt(const std::string &text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    return text.substr(0, limit) + "...";
}

std::string printableExcerpt(const std::string &text, std::size_t limit) {
    // The limit counts bytes of the source, not of the result: 80 control bytes pass uncut and
    // become 320 characters.
    const std::size_t shown = text.size() <= limit ? text.size() : limit;
    std::string result;
    result.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        // Taken as unsigned, so that a byte such as 0xe9 shows as \xe9 and not as a negative
        // number.
        const auto code = static_cast<unsigned char>(text[i]);
        if (code >= 0x20 && code < 0x7f) {
            result += text[i];
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
            result += escaped;
        }
    }
    return shown < text.size() ? result + "..." : result;
}

} // namespace orvane
