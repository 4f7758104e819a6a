/*
 * Checks and cuts name and parameter text one character at a time. The character tests compare
 * plain ASCII ranges, so the C locale has no say in what passes.
 */
#include "generator/hdl/ModuleName.h"

#include "generator/core/RunTimeError.h"

#include <cstring>

namespace Plg {

namespace {
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

bool isNamePiece(const char *text) {
    for (const char *p = text; *p; ++p)
        if (!isNameChar(*p))
            return false;
    return true;
}

// isNamePiece accepts empty text and a leading digit, so both are turned away first: "8bit" fails,
// "_8bit" passes.
bool isModuleName(const char *text) {
    if (!text[0] || (text[0] >= '0' && text[0] <= '9'))
        return false;
    return isNamePiece(text);
}

bool isDecimalDigits(const char *text) {
    if (!text[0])
        return false;
    for (const char *p = text; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

String bitWidthParameter(const String &parameters) {
    static const char key[] = "bit_width=";
    const char *found = std::strstr(parameters.c_str(), key);
    String value;
    if (!found)
        return value;
    // sizeof key counts the terminating zero, hence the minus 1 to start just after the '=':
    // "depth=4 bit_width=32 x" gives "32".
    for (const char *p = found + sizeof key - 1; *p && *p != ' ' && *p != '\t'; ++p)
        if (!value.append(*p))
            throw MemoryError();
    return value;
}

String lastModelNamePiece(const String &modelName) {
    const char *text = modelName.c_str();
    const char *slash = std::strrchr(text, '/');
    return String(slash ? slash + 1 : text);
}

} // namespace Plg
