/*
 * Implements an owned character string on top of two helpers. copyOf builds the concatenation of
 * two texts in a fresh array, and replaceWith swaps that array in; every constructor, assignment,
 * append and clear ends in one of them. A null text_ marks a failed allocation, and the readers
 * treat it as empty text through c_str and textLength.
 */
#include "generator/core/String.h"

#include <cstring>
#include <new>
#include <strings.h>

namespace Plg {

namespace {

// Length of a C text, 0 for a null pointer, capped so that length + 1 fits an int.
int textLength(const char *text) {
    if (!text)
        return 0;
    std::size_t n = std::strlen(text);
    const std::size_t limit = 0x7ffffffe;
    return static_cast<int>(n > limit ? limit : n);
}

// Gives null when the joined text is too long or memory runs out. The sum is formed in long long
// because two int lengths could overflow an int. A null a or b is allowed as long as its length is
// 0.
char *copyOf(const char *a, int lengthA, const char *b, int lengthB) {
    long long total = static_cast<long long>(lengthA) + lengthB;
    if (total > 0x7ffffffe)
        return nullptr;
    char *buffer = new (std::nothrow) char[static_cast<std::size_t>(total) + 1];
    if (!buffer)
        return nullptr;
    if (lengthA > 0)
        std::memcpy(buffer, a, static_cast<std::size_t>(lengthA));
    if (lengthB > 0)
        std::memcpy(buffer + lengthA, b, static_cast<std::size_t>(lengthB));
    buffer[total] = '\0';
    return buffer;
}

} // namespace

// Even the empty string owns a one-byte array holding the NUL, which keeps it distinct from the
// null state in which append refuses to work.
String::String() : text_(copyOf(nullptr, 0, nullptr, 0)) {}

String::String(const String &other) : text_(copyOf(other.c_str(), other.length(), nullptr, 0)) {}

String::String(const char *text) : text_(copyOf(text, textLength(text), nullptr, 0)) {}

String::~String() { delete[] text_; }

// When copyOf fails, the old text is still freed and the string drops to the null state; the
// result 0 reports this.
int String::replaceWith(const char *a, int lengthA, const char *b, int lengthB) {
    // Copy first, then free: a and b may point into the array being replaced.
    char *fresh = copyOf(a, lengthA, b, lengthB);
    delete[] text_;
    text_ = fresh;
    return fresh ? 1 : 0;
}

void String::assign(const char *text) { replaceWith(text, textLength(text), nullptr, 0); }

void String::assign(const String &other) { replaceWith(other.c_str(), other.length(), nullptr, 0); }

String &String::operator=(const String &other) {
    assign(other);
    return *this;
}

// A string without an array stays that way under append; only an assignment can give it text
// again.
int String::append(char c) {
    if (!text_)
        return 0;
    return replaceWith(text_, length(), &c, 1);
}

int String::append(const char *text) {
    if (!text_)
        return 0;
    return replaceWith(text_, length(), text, textLength(text));
}

int String::append(const String &other) {
    if (!text_)
        return 0;
    return replaceWith(text_, length(), other.c_str(), other.length());
}

int String::clear() {
    if (!text_)
        return 0;
    return replaceWith(nullptr, 0, nullptr, 0);
}

// Counted afresh on each call, so the cost grows with the text.
int String::length() const { return textLength(text_); }

const char *String::c_str() const { return text_ ? text_ : ""; }

// A null argument compares equal to an empty string, and so does a string that holds no array.
bool String::operator==(const char *text) const {
    return std::strcmp(c_str(), text ? text : "") == 0;
}

bool String::operator==(const String &other) const {
    return std::strcmp(c_str(), other.c_str()) == 0;
}

bool String::operator!=(const String &other) const { return !(*this == other); }

bool String::operator<(const String &other) const {
    return std::strcmp(c_str(), other.c_str()) < 0;
}

bool String::operator>(const String &other) const {
    return std::strcmp(c_str(), other.c_str()) > 0;
}

bool String::equalsIgnoreCase(const char *text) const {
    return strcasecmp(c_str(), text ? text : "") == 0;
}

bool String::equalsIgnoreCase(const String &other) const {
    return strcasecmp(c_str(), other.c_str()) == 0;
}

} // namespace Plg
