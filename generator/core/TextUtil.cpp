/*
 * Converts short pieces of input text into positions, flags and numbers, and numbers back into
 * text. The functions keep no state between calls; parseBitRange isolates each bound and leaves
 * its conversion to decimalValue.
 */
#include "generator/core/TextUtil.h"

#include "generator/core/PortInfo.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Plg {

std::size_t skipCommentHeader(const std::string &text, std::size_t pos, const char *prefix) {
    const std::size_t prefixLength = std::strlen(prefix);
    // Each pass steps over one whole line. With prefix "#", the text "# a\n# b\nx" moves pos from
    // 0 to 4 and then to 8, where the x ends the run.
    while (pos < text.size() && text.compare(pos, prefixLength, prefix) == 0) {
        const std::size_t newline = text.find('\n', pos + prefixLength);
        if (newline == std::string::npos)
            return text.size();
        pos = newline + 1;
    }
    return pos < text.size() ? pos : text.size();
}

bool isBlankString(const String &text) {
    for (const char *p = text.c_str(); *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

int parsePortDirection(const String &text) {
    if (text.equalsIgnoreCase("in"))
        return DIR_IN;
    if (text.equalsIgnoreCase("out"))
        return DIR_OUT;
    return DIR_INOUT;
}

int decimalValue(const char *text) {
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    // Where long is wider than int, strtol can return values outside the int range, so they are
    // clamped here rather than cut by the cast.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// For "[7:0]" the text between '[' and ':' gives msb 7 and the text up to ']' gives lsb 0.
// Whatever follows the ']' is ignored.
bool parseBitRange(const String &text, int &msb, int &lsb) {
    // Each bound is copied into a buffer of this size; longer bounds are refused.
    const std::size_t kBoundSize = 44;
    const char *s = text.c_str();
    if (s[0] != '[')
        return false;
    const char *colon = std::strchr(s + 1, ':');
    if (!colon)
        return false;
    char bound[kBoundSize];
    std::size_t length = static_cast<std::size_t>(colon - (s + 1));
    // Equality is refused too, since the terminating NUL needs the last byte of the buffer.
    if (length >= kBoundSize)
        return false;
    std::memcpy(bound, s + 1, length);
    bound[length] = '\0';
    msb = decimalValue(bound);
    const char *close = std::strchr(colon + 1, ']');
    if (!close)
        return false;
    length = static_cast<std::size_t>(close - (colon + 1));
    if (length >= kBoundSize)
        return false;
    std::memcpy(bound, colon + 1, length);
    bound[length] = '\0';
    lsb = decimalValue(bound);
    return true;
}

String intToString(int value) {
    // The longest int text, "-2147483648", takes 12 bytes with its NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return String(text);
}

} // namespace Plg
