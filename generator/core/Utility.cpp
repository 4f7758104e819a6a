/*
 * Formats integers as binary or zero-filled decimal text, parses decimal text, and changes,
 * repeats or splits strings. Results built in a temporary buffer pass mostly through makeString,
 * which turns String's silent allocation failure into a MemoryError. Arguments that break a
 * precondition raise InternalError instead.
 */
#include "generator/core/Utility.h"

#include "generator/core/RunTimeError.h"

#include <cctype>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace Plg {

namespace {

const char *const kUnit = "Plg_Utility";

// A String of exactly `length` bytes from `text`, or MemoryError.
String makeString(const char *text, int length) {
    // String reports no failure when constructed, but one without an array has length 0, so a
    // length mismatch reveals it.
    String result(text);
    if (result.length() != length)
        throw MemoryError();
    return result;
}

String filled(char c, int count) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(count) + 1]);
    if (!buffer)
        throw MemoryError();
    for (int i = 0; i < count; ++i)
        buffer[i] = c;
    buffer[count] = '\0';
    // The return converts to a String, which copies the characters before the buffer is freed.
    return buffer.get();
}

String mapCase(const String &text, int (*convert)(int)) {
    std::string converted(text.c_str());
    for (char &c : converted)
        c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return makeString(converted.c_str(), static_cast<int>(converted.size()));
}

} // namespace

// Writes the two's complement bits, most significant first: value 5 with width 4 gives "0101", and
// -2 with width 3 gives "110". Higher bits that do not fit the width are dropped.
String binaryString(int value, int width) {
    if (width < 1)
        throw InternalError(kUnit, 81);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(width) + 1]);
    if (!buffer)
        throw MemoryError();
    const std::uint32_t word = static_cast<std::uint32_t>(value);
    for (int i = 0; i < width; ++i) {
        const int bit = width - 1 - i;
        // Positions from 32 up repeat the sign, because shifting a 32-bit word by 32 or more is
        // undefined.
        const bool set = bit >= 32 ? value < 0 : ((word >> bit) & 1u) != 0;
        buffer[i] = set ? '1' : '0';
    }
    buffer[width] = '\0';
    return makeString(buffer.get(), width);
}

String repeatChar(char c, int count) {
    if (count < 1)
        throw InternalError(kUnit, 119);
    String result = filled(c, count);
    // A NUL fill always has length 0, so the length can reveal a failed allocation only for other
    // characters.
    if (c != '\0' && result.length() != count)
        throw MemoryError();
    return result;
}

// Counts the powers of two not above value: 7 gives 3, 8 gives 4, and zero or a negative value
// gives 0. The 64-bit power can pass the largest int without overflowing.
int bitsNeeded(int value) {
    int bits = 0;
    for (std::int64_t power = 1; power <= value && bits < 31; power <<= 1)
        ++bits;
    return bits;
}

BinLiteral bitZeroLiteral() { return BinLiteral("0", Type(SIG_BIT, Range(0, 0))); }

BinLiteral bitOneLiteral() { return BinLiteral("1", Type(SIG_BIT, Range(0, 0))); }

void toUpperCase(String &text) { text = mapCase(text, std::toupper); }

void toLowerCase(String &text) { text = mapCase(text, std::tolower); }

// Leading white space and one sign are accepted, and reading stops at the first character that is
// not a digit. Text without a digit there, or a value outside the int range, throws InternalError.
int toInt(const String &text) {
    const char *p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        throw InternalError(kUnit, 159);
    // Magnitude limit: one more below zero than above.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Testing after every digit keeps the magnitude far below the 64-bit limit, however long
        // the digit run is.
        if (magnitude > limit)
            throw InternalError(kUnit, 159);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Empty pieces are kept: "a,,b" split at ',' gives "a", "" and "b", a trailing separator adds a
// final empty piece, and an empty text gives one empty piece.
void splitString(List<String> &out, const String &text, char separator) {
    out.clear();
    const char *p = text.c_str();
    for (;;) {
        std::string piece;
        while (*p && *p != separator)
            piece += *p++;
        if (!out.pushBack(makeString(piece.c_str(), static_cast<int>(piece.size()))))
            throw MemoryError();
        if (!*p)
            return;
        ++p;
    }
}

// The width is a minimum: 7 with width 3 gives "007", while 1234 with width 3 stays "1234".
String zeroFilledDecimal(int value, int width) {
    std::ostringstream out;
    out << std::setfill('0') << std::setw(width) << std::right << value;
    const std::string text = out.str();
    return makeString(text.c_str(), static_cast<int>(text.size()));
}

} // namespace Plg
