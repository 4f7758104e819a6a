/*
 * Converts between source text and values: string escapes, fixed-point fractions, and integers as
 * digits in a given base. The integer routines share digitsBefore, which writes digits backwards
 * into a small buffer of the caller; appendBaseInteger then pads or cuts them to a width.
 * binaryDigits works apart from these, as it takes 64-bit signed values of any width.
 */
#include "assembler/core/NumberText.h"

#include "common/tool_error.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace zorp {

namespace {

// `c` must be a hex digit already; nothing here rejects other characters.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

} // namespace

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c; // a trailing backslash stands for itself
            continue;
        }
        c = text[++i];
        if (c >= '0' && c <= '7') {
            unsigned value = 0;
            // Takes every octal digit that follows, not three at most, and keeps the low 8 bits:
            // \1012 is one byte, 522 & 0xff = 10.
            while (i < text.size() && text[i] >= '0' && text[i] <= '7')
                value = (value * 8 + unsigned(text[i++] - '0')) & 0xff;
            // Steps back onto the last digit, because the for loop advances `i` again.
            --i;
            out += static_cast<char>(value);
            continue;
        }
        // Without a hex digit after it, the x falls through to the switch and stands for itself.
        if ((c == 'x' || c == 'X') && i + 1 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
            unsigned value = 0;
            ++i;
            while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])))
                value = (value * 16 + unsigned(hexValue(text[i++]))) & 0xff;
            --i;
            out += static_cast<char>(value);
            continue;
        }
        switch (c) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        default:
            out += c;
            break;
        }
    }
    // A zero byte made by an escape such as \0 also ends the text here.
    const std::size_t zero = out.find('\0');
    if (zero != std::string::npos)
        out.resize(zero);
    return out;
}

uint64_t fixedPointBits(const std::string &fractionText, uint32_t fractionBits, bool negative,
                        long double *fraction) {
    // Reading from the last digit to the first builds the fraction by repeated division: "75"
    // gives 0.5, then (0.5 + 7) / 10 = 0.75.
    long double f = 0;
    for (auto it = fractionText.rbegin(); it != fractionText.rend(); ++it)
        f = (f + (*it - '0')) / 10;
    if (fraction)
        *fraction = f;
    uint64_t value = 0;
    // Returns early because fractionBits - 1 would wrap around in the loop below.
    if (fractionBits == 0)
        return negative ? 1 : 0;
    long double weight = 0.5L;
    // Bits are taken greedily from the top, and what remains is dropped without rounding. 0.75
    // with 7 fraction bits sets bits 6 and 5, giving 0x60; the sign then makes it 0xe0.
    for (uint32_t bit = fractionBits - 1; bit >= 1; --bit) {
        if (f / weight >= 1) {
            value |= uint64_t(1) << bit;
            f -= weight;
        }
        weight /= 2;
    }
    if (negative)
        value |= uint64_t(1) << fractionBits;
    return value;
}

namespace {

// The digits of `value` (as unsigned 32 bits) in `base`, written backwards from `end`; the
// first digit.
char *digitsBefore(char *end, uint64_t value, int base) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    value &= 0xffffffffu;
    char *first = end;
    // The body runs at least once, so that zero yields "0".
    do {
        *--first = digits[value % unsigned(base)];
        value /= unsigned(base);
    } while (value != 0);
    return first;
}

} // namespace

std::string baseDigits(uint64_t value, int base) {
    char text[32]; // 32 bits in base 2 at most
    return std::string(digitsBefore(std::end(text), value, base), std::end(text));
}

void appendBaseInteger(std::string &out, uint64_t value, int base, uint64_t width,
                       std::ostream &warnings) {
    char text[32];
    const char *first = digitsBefore(std::end(text), value, base);
    const uint64_t size = uint64_t(std::end(text) - first);
    // Width 0 passes both tests, so the digits go out as they are. For 255 in base 16, width 4
    // gives "00ff", while width 1 warns and gives "f".
    if (width != 0 && size > width) {
        warnings << orvane::format("warning : base_integer(%d) > width(%d)\n", int(size),
                                   int(width));
        first += size - width;
    } else if (width > size) {
        out.append(std::size_t(width - size), '0');
    }
    out.append(first, std::size_t(std::end(text) - first));
}

std::string baseInteger(uint64_t value, int base, uint64_t width, std::ostream &warnings) {
    std::string text;
    appendBaseInteger(text, value, base, width, warnings);
    return text;
}

std::string shownCharacter(unsigned char c) {
    // A space fails this test and is shown as 0x20, since it would be hard to see in quotes.
    if (c > ' ' && c < 0x7f)
        return std::string("'") + char(c) + "'";
    return orvane::format("0x%02x", unsigned(c));
}

std::string binaryDigits(int64_t value, uint64_t width) {
    std::string text(width, '0');
    const uint64_t bits = static_cast<uint64_t>(value);
    // Stops at bit 63, as shifting a 64-bit value by 64 or more is undefined. For -2 in 4 bits
    // this gives "1110".
    for (uint64_t i = 0; i < width && i < 64; ++i)
        if (bits >> i & 1)
            text[width - 1 - i] = '1';
    // Positions past bit 63 repeat the sign, so a negative value stays two's complement at any
    // width.
    if (value < 0)
        for (uint64_t i = 64; i < width; ++i)
            text[width - 1 - i] = '1';
    return text;
}

} // namespace zorp
