// Number and text helpers shared by every part of the generator.
#ifndef PLG_UTILITY_H
#define PLG_UTILITY_H

#include "generator/core/BinLiteral.h"
#include "generator/core/List.h"
#include "generator/core/String.h"

namespace Plg {

// Exactly `width` characters '0'/'1', most significant first; positions 32 and above repeat
// the sign bit (two's complement). width < 1 raises InternalError.
String binaryString(int value, int width);

// `count` copies of c; count < 1 raises InternalError.
String repeatChar(char c, int count);

// The position of the highest set bit plus one: 0 below 1, 31 from 2^30 up.
int bitsNeeded(int value);

// "0" and "1" as single-bit literals.
BinLiteral bitZeroLiteral();
BinLiteral bitOneLiteral();

void toUpperCase(String &text);
void toLowerCase(String &text);

// The int at the start of the text (leading white space and a sign allowed, the rest
// ignored); no number, or one that does not fit an int, raises InternalError.
int toInt(const String &text);

// The pieces between separators; n separators always give n + 1 pieces, empty ones included.
void splitString(List<String> &out, const String &text, char separator);

// Decimal text right-aligned in at least `width` characters, filled with '0' on the left.
String zeroFilledDecimal(int value, int width);

} // namespace Plg

#endif
