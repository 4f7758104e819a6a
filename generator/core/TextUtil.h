// Small text helpers of the front end, shared by the parameter file reader, the description
// grammar and the readers of model-database texts.
#ifndef PLG_TEXTUTIL_H
#define PLG_TEXTUTIL_H

#include "generator/core/String.h"

#include <cstddef>
#include <string>

namespace Plg {

// The position after the run of lines, from `pos` on, that begin with `prefix`; the first
// line that does not (an empty line, one that begins with a blank, any other text) ends the
// run and is where the result points. A header line without a newline ends at the end of the
// text. Works on text held in memory, so no character is ever pushed back into a stream.
std::size_t skipCommentHeader(const std::string &text, std::size_t pos, const char *prefix);

// True when every character is white space; true for the empty string.
bool isBlankString(const String &text);

// "in" gives DIR_IN, "out" DIR_OUT, any other word DIR_INOUT; letter case is ignored.
int parsePortDirection(const String &text);

// Reads a range written [m:l]: false without the '[', the ':' after it or the ']' after that.
// Each bound converts as a decimal number (leading blanks and a sign accepted, conversion
// stops at the first non-digit, no digits give 0, values beyond an int saturate). A bound
// text longer than 43 characters is refused (false). msb may be set even when the result is
// false.
bool parseBitRange(const String &text, int &msb, int &lsb);

// The decimal text of the value.
String intToString(int value);

// A decimal number at the start of the text as by strtol with base 10, saturated to the
// range of an int.
int decimalValue(const char *text);

} // namespace Plg

#endif
