/*
 * Changes a slot's text by building a complete new one, and checks outside text and names before
 * they go in. Inserts and cuts all end in replaceWith, which joins pieces of the old text with the
 * new and passes the result to replaceSlotText. Positions given to them must point into the slot's
 * current text and have to be looked up again after each edit. The checks change nothing and are
 * not called by the edits, so the caller must run them first.
 */
#include "vornapi/text_edit.h"

#include "vornapi/c_string.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace vornapi {

namespace {

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// compare clips at the end of text, so a prefix that would run over it simply does not match; at
// itself must not exceed the size.
bool startsWith(std::string_view text, size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Every CDATA section is closed, and no CDATA end stands outside a section.
bool cdataBalanced(std::string_view text) {
    bool inSection = false;
    for (size_t i = 0; i < text.size();) {
        // Sections do not nest: a second "<![" inside one is plain content, and the first "]]>"
        // closes it. "a]]>" fails at once, "<![CDATA[x" at the end.
        if (!inSection && startsWith(text, i, "<![")) {
            inSection = true;
            i += 3;
        } else if (startsWith(text, i, "]]>")) {
            if (!inSection)
                return false;
            inSection = false;
            i += 3;
        } else {
            ++i;
        }
    }
    return !inSection;
}

// The slot's text becomes the given pieces joined, copied once into the new text.
int replaceWith(vorn_finfo &slot, std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    // The size is handed on as an int, so a text of INT_MAX characters or more is refused before
    // anything is allocated.
    if (size >= static_cast<size_t>(INT_MAX))
        return VORN_E_MEMORY;
    char *text = static_cast<char *>(std::malloc(size + 1));
    if (!text)
        return VORN_E_MEMORY;
    char *at = text;
    for (const std::string_view piece : pieces) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    *at = '\0';
    // The pieces may be views into the slot's old text, so all copying must be finished before the
    // slot is given the new one.
    replaceSlotText(slot, text, static_cast<int>(size));
    return VORN_OK;
}

} // namespace

const char *backOverSpaces(const char *text, const char *pos) {
    while (pos > text && isSpaceOrTab(pos[-1]))
        --pos;
    return pos;
}

// With blanks and a newline after pos, the newline is included. With blanks and then "<b>", it
// stops on the last blank, so what follows on the line survives a cut.
const char *forwardToLineEnd(const char *pos) {
    const char *p = pos + 1;
    while (isSpaceOrTab(*p))
        ++p;
    return *p == '\n' ? p : p - 1;
}

int insertIntoSlot(vorn_finfo &slot, const char *pos, std::string_view insert) {
    const std::string_view old(slot.text, static_cast<size_t>(slot.size));
    const size_t at = static_cast<size_t>(pos - slot.text);
    return replaceWith(slot, {old.substr(0, at), insert, old.substr(at)});
}

// The insert lands before the tag's indentation, so it has to bring its own indentation and
// newline.
int insertBeforeTag(vorn_finfo &slot, const TagSpan &tag, std::string_view insert) {
    return insertIntoSlot(slot, backOverSpaces(slot.text, tag.open), insert);
}

int cutFromSlot(vorn_finfo &slot, const char *from, const char *to) {
    const std::string_view old(slot.text, static_cast<size_t>(slot.size));
    const size_t first = static_cast<size_t>(from - slot.text);
    // to is inclusive, hence the + 1. If it points at the terminator of a 10-character text, 11 is
    // brought back to 10; substr would throw beyond the size.
    const size_t after = std::min(old.size(), static_cast<size_t>(to - slot.text) + 1);
    return replaceWith(slot, {old.substr(0, first), old.substr(after)});
}

int cutElementLines(vorn_finfo &slot, const Element &element) {
    return cutFromSlot(slot, backOverSpaces(slot.text, element.start.open),
                       forwardToLineEnd(element.finish.close));
}

bool keepsTagsIntact(std::string_view text, const std::vector<int> &tagIds) {
    const std::string copy(text); // the scanner reads up to a terminator
    const char *begin = copy.c_str();
    const char *end = begin + copy.size();
    for (const int id : tagIds) {
        TagSpan found;
        // Anything but kScanAbsent refuses the text, so an unclosed comment counts too. Comments
        // are examined only through this loop: with no ids, only the CDATA balance is checked.
        if (findEndTag(id, begin, end, &found) != kScanAbsent)
            return false; // an end tag of its own, or an unclosed comment
    }
    return cdataBalanced(text);
}

bool holdsNoStartTag(std::string_view text, const std::vector<int> &tagIds) {
    const std::string copy(text); // the scanner reads up to a terminator
    const char *begin = copy.c_str();
    const char *end = begin + copy.size();
    for (const int id : tagIds) {
        TagSpan found;
        if (findStartTag(id, begin, end, &found) != kScanAbsent)
            return false;
    }
    return true;
}

bool isEntryName(std::string_view name) {
    if (name.empty() || isBlank(name.front()) || isBlank(name.back()))
        return false;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 names through.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '<' || c == '>' || c == '"')
            return false;
    }
    return true;
}

// The 255 counts bytes, not letters. ".." is refused anywhere, so "a..b" fails while "a.b" passes.
bool isPathName(std::string_view name) {
    return isEntryName(name) && name.size() <= 255 && name != "." &&
           name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// Fields go in verbatim and are not scanned again, so a "%s" inside one stays as text. Once the
// fields run out, further "%s" are copied unchanged.
std::string fillTemplate(const char *format, std::initializer_list<std::string_view> fields) {
    std::string out;
    auto field = fields.begin();
    for (const char *p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && field != fields.end()) {
            out.append(*field++);
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

} // namespace vornapi
