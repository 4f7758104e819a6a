// Conversions of source texts: string escapes and fixed-point constants.
#ifndef ASSEMBLER_NUMBERTEXT_H
#define ASSEMBLER_NUMBERTEXT_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace zorp {

// Processes the escapes of a string's text and keeps it up to its first zero byte.
std::string unescape(std::string_view text);

// The fraction digits of a fixed-point constant (the text after its point) as `fractionBits`
// bits in sign-and-magnitude form: bits fractionBits-1 .. 1 the fraction, bit 0 zero, and bit
// fractionBits the sign when `negative`. `fractionText` holds the digits only.
uint64_t fixedPointBits(const std::string &fractionText, uint32_t fractionBits, bool negative,
                        long double *fraction);

// Digits of `value` (as unsigned 32 bits) in `base`, as many as needed.
std::string baseDigits(uint64_t value, int base);

// baseDigits right-aligned in `width` characters; width 0 means as many as needed. Too narrow
// a width keeps the low digits and warns.
std::string baseInteger(uint64_t value, int base, uint64_t width, std::ostream &warnings);
// The same, appended to `out`.
void appendBaseInteger(std::string &out, uint64_t value, int base, uint64_t width,
                       std::ostream &warnings);

// A byte for a message: itself in quotes when printable, else its code ("0x00"), so that
// no NUL or control byte reaches standard error.
std::string shownCharacter(unsigned char c);

// Low `width` bits of `value` in binary, two's complement for negative values; no warning.
std::string binaryDigits(int64_t value, uint64_t width);

} // namespace zorp

#endif
