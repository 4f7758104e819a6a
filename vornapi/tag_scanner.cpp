/*
 * Finds tags and whole elements by walking the characters of the text, and hands back pointers
 * into it, so a span holds only while that text stays in place and unchanged. The id picks both
 * the name and, through tagKind, the way of scanning: markup tags compare what stands between the
 * angle brackets, CDATA sections the name between "<![" and "[". findElement joins a start scan to
 * an end scan, and the content and named lookups build on it. Outputs are written only together
 * with kScanFound, so a caller's old values survive a failure.
 */
#include "vornapi/tag_scanner.h"

#include <algorithm>
#include <cstring>

namespace vornapi {

namespace {

// The position is the tag id, so the order must match the constants in namespace tag, and tagKind
// also derives the kind from it. Moving an entry changes both. Positions 34 and 46 hold empty
// names and have no constant.
constexpr std::string_view kTagTable[tag::kCount] = {
    "VORN",
    "model_name",
    "model",
    "design_level",
    "version",
    "author",
    "affiliation",
    "model_info",
    "parameter",
    "value",
    "function_description",
    "function_conv",
    "function_port",
    "design",
    "design_lang",
    "instance",
    "entity",
    "testvector",
    "testvector_script",
    "synthesis",
    "synthesis_script",
    "estimation",
    "estimation_data",
    "estimation_method",
    "unit",
    "translate",
    "max",
    "min",
    "typ",
    "script",
    "VORN_Structure",
    "VORN_LANG",
    "VORN_CELL",
    "celllibrary",
    "",
    "parameter_value",
    "library",
    "est_type",
    "est_index",
    "translate_value",
    "parameters",
    "priority",
    "data",
    "library",
    "class",
    "function",
    "",
    "CDATA",
};

// Whether the text at p begins with prefix; with a limit, the prefix must lie wholly before it.
bool startsWith(const char *p, const char *limit, std::string_view prefix) {
    // The length test comes first so that no character at or after the limit is read.
    if (limit && static_cast<size_t>(limit - p) < prefix.size())
        return false;
    // Stops at the first difference, so never reads past a terminator.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (p[i] != prefix[i])
            return false;
    return true;
}

// At a "<!--": the position after its "-->", or nullptr when it is not closed by end (and
// before the limit).
const char *skipComment(const char *p, const char *end, const char *limit) {
    // Starting four characters in keeps the dashes of "<!--" from counting as part of the close,
    // so "<!-->" is still open. Without a limit the final ">" may stand at end itself, which the
    // end tag scan relies on.
    for (const char *q = p + 4; q + 2 <= end && (!limit || q + 3 <= limit); ++q)
        if (q[0] == '-' && q[1] == '-' && q[2] == '>')
            return q + 3;
    return nullptr;
}

// The tag name inside a start tag's brackets.
std::string_view startTagName(const char *open, const char *close, bool attribute) {
    // Both bounds are inclusive; for "<>" the last lies before the first and the name comes out
    // empty.
    std::string_view inner = trimBlanks(open + 1, close - 1);
    if (attribute) {
        // An attribute tag is matched by its first word: <parameter_value name="w"> gives
        // "parameter_value". Plain tags skip this cut, so for them everything between the brackets
        // has to equal the name.
        const auto space = inner.find(' ');
        if (space != std::string_view::npos)
            inner = inner.substr(0, space);
    }
    return inner;
}

// The next "<" in [p, end), or nullptr.
const char *nextOpen(const char *p, const char *end) {
    return p < end ? static_cast<const char *>(std::memchr(p, '<', static_cast<size_t>(end - p)))
                   : nullptr;
}

// Remembers the latest "<" in pending and compares names when a ">" arrives. A second "<" before
// that replaces the first, so "<a <b>" yields the tag b, opening at the second bracket.
int findMarkupStart(std::string_view name, bool attribute, const char *begin, const char *end,
                    TagSpan *out, const char *limit) {
    if (begin >= end)
        return kScanAbsent;
    const char *pending = nullptr;
    for (const char *p = begin; p < end;) {
        // Only a "<" matters until a tag is open; inside one, the next "<" or ">".
        if (!pending) {
            p = nextOpen(p, end);
            if (!p)
                return kScanAbsent;
        } else {
            while (p < end && *p != '<' && *p != '>')
                ++p;
            if (p == end)
                break;
        }
        if (*p == '<') {
            // Comments are jumped over whole, so a tag written inside one is not found. An
            // unclosed comment makes the rest unreadable and ends the scan with kScanSyntax, not
            // kScanAbsent.
            if (startsWith(p, limit, "<!--")) {
                p = skipComment(p, end, limit);
                if (!p)
                    return kScanSyntax;
                continue;
            }
            pending = p++;
            continue;
        }
        if (startTagName(pending, p, attribute) == name) {
            *out = {pending, p};
            return kScanFound;
        }
        // A tag with another name is dropped and the scan looks for a fresh "<".
        pending = nullptr;
        ++p;
    }
    return kScanAbsent;
}

// Works like the markup scan, but a candidate opens at "<![" and is decided at the next "[". In
// "<![CDATA[x" the name is what lies between the two brackets, and out->close is the second one.
int findCDataStart(std::string_view name, const char *begin, const char *end, TagSpan *out,
                   const char *limit) {
    if (begin >= end)
        return kScanAbsent;
    const char *pending = nullptr;
    for (const char *p = begin; p < end;) {
        if (*p == '<' && startsWith(p, limit, "<!--")) {
            p = skipComment(p, end, limit);
            if (!p)
                return kScanSyntax;
            continue;
        }
        if (*p == '<' && startsWith(p, limit, "<![")) {
            pending = p;
            // Stepping over all three characters keeps the "[" of "<![" from being taken as the
            // end of the name.
            p += 3;
            continue;
        }
        if (*p == '[' && pending) {
            if (trimBlanks(pending + 3, p - 1) == name) {
                *out = {pending, p};
                return kScanFound;
            }
            pending = nullptr;
        }
        ++p;
    }
    return kScanAbsent;
}

// The "]]>" that closes a CDATA section whose name ends at bracket, looked for up to the
// limit, or without one up to the end of the whole text.
int findCDataEnd(const char *bracket, TagSpan *out, const char *limit) {
    // The search starts after the bracket that ends the name. strstr needs the terminator, so a
    // range that is not NUL-terminated must come with a limit, which turns this into a bounded
    // search.
    const char *q = nullptr;
    if (!limit) {
        q = std::strstr(bracket + 1, "]]>");
    } else if (bracket + 1 < limit) {
        const std::string_view rest(bracket + 1, static_cast<size_t>(limit - bracket - 1));
        const size_t at = rest.find("]]>");
        q = at == std::string_view::npos ? nullptr : rest.data() + at;
    }
    if (!q)
        return kScanAbsent;
    *out = {q, q + 2};
    return kScanFound;
}

// The range includes end here, hence the test with ">" where the start scans use ">=": a range of
// one character is still scanned. The first matching end tag wins.
int findMarkupEnd(std::string_view name, const char *begin, const char *end, TagSpan *out,
                  const char *limit) {
    if (begin > end)
        return kScanAbsent;
    // A ">" completing the tag may stand at end itself, unless the limit forbids reading it.
    const char *stop = limit && limit <= end ? limit : end + 1;
    const char *pending = nullptr;
    for (const char *p = begin; p < stop;) {
        // Only a "<" before end matters until an end tag is open; inside one, also a ">".
        if (!pending) {
            // A new "<" is looked for only before end, because the extra character at end may
            // complete a tag but not begin one.
            p = nextOpen(p, std::min(end, stop));
            if (!p)
                return kScanAbsent;
        } else {
            while (p < stop && *p != '>' && !(p < end && *p == '<'))
                ++p;
            if (p == stop)
                break;
        }
        if (*p == '<') {
            if (startsWith(p, limit, "<!--")) {
                p = skipComment(p, end, limit);
                if (!p)
                    return kScanSyntax;
                continue;
            }
            // The bound is tested before the character after "<" is read. A "<" without "/"
            // neither opens nor drops a candidate, so in "</a <b>" the name compared is "a <b",
            // which is not "a".
            if (p + 1 < stop && p[1] == '/') {
                pending = p;
                p += 2;
                continue;
            }
            ++p;
            continue;
        }
        if (trimBlanks(pending + 2, p - 1) == name) {
            *out = {pending, p};
            return kScanFound;
        }
        pending = nullptr;
        ++p;
    }
    return kScanAbsent;
}

} // namespace

// Kinds follow from id ranges: 0 to 33 plain, 34 to 45 attribute, 46 and 47 CDATA. A new table
// entry must go into the range of its kind, or these bounds must move with it.
TagKind tagKind(int id) {
    if (id < 0 || id >= tag::kCount)
        return TagKind::Invalid;
    if (id <= 33)
        return TagKind::Plain;
    if (id <= 45)
        return TagKind::Attribute;
    return TagKind::CData;
}

std::string_view tagName(int id) {
    return tagKind(id) == TagKind::Invalid ? std::string_view() : kTagTable[id];
}

// A carriage return is not a blank, so trimBlanks leaves it in names and contents.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Returns a view into the caller's text, not a copy. For an all-blank range the first loop runs
// one past last, the second then does nothing, and the result is empty.
std::string_view trimBlanks(const char *first, const char *last) {
    if (!first || !last || last < first)
        return {};
    while (first <= last && isBlank(*first))
        ++first;
    while (last >= first && isBlank(*last))
        --last;
    if (last < first)
        return {};
    return std::string_view(first, static_cast<size_t>(last - first + 1));
}

int findStartTag(int id, const char *begin, const char *end, TagSpan *out, const char *limit) {
    switch (tagKind(id)) {
    case TagKind::Plain:
        return findMarkupStart(kTagTable[id], false, begin, end, out, limit);
    case TagKind::Attribute:
        return findMarkupStart(kTagTable[id], true, begin, end, out, limit);
    case TagKind::CData:
        return findCDataStart(kTagTable[id], begin, end, out, limit);
    case TagKind::Invalid:
        break;
    }
    // An id outside the table gives the same status as an unclosed comment.
    return kScanSyntax;
}

int findEndTag(int id, const char *begin, const char *end, TagSpan *out, const char *limit) {
    switch (tagKind(id)) {
    case TagKind::Plain:
    case TagKind::Attribute:
        return findMarkupEnd(kTagTable[id], begin, end, out, limit);
    // The end of a CDATA section carries no name, so its start has to be found in the range first.
    // A range holding only "]]>" therefore gives kScanAbsent.
    case TagKind::CData: {
        TagSpan start;
        const int rc = findCDataStart(kTagTable[id], begin, end, &start, limit);
        return rc != kScanFound ? rc : findCDataEnd(start.close, out, limit);
    }
    case TagKind::Invalid:
        break;
    }
    return kScanSyntax;
}

// Pairs the start tag with the first end tag of that name after it. Nesting is not counted: with
// <model> inside <model>, the outer start is joined to the inner end. A start tag without an end
// gives kScanAbsent, as if the element were missing.
int findElement(int id, const char *begin, const char *end, Element *out, const char *limit) {
    const TagKind kind = tagKind(id);
    if (kind == TagKind::Invalid)
        return kScanSyntax;
    // Built in a local so that a start tag without its end leaves *out untouched.
    Element found;
    int rc = findStartTag(id, begin, end, &found.start, limit);
    if (rc != kScanFound)
        return rc;
    if (kind == TagKind::CData)
        rc = findCDataEnd(found.start.close, &found.finish, limit);
    else
        rc = findMarkupEnd(kTagTable[id], found.start.close, end, &found.finish, limit);
    if (rc == kScanFound)
        *out = found;
    return rc;
}

int elementContent(int id, const char *begin, const char *end, std::string *content) {
    Element e;
    const int rc = findElement(id, begin, end, &e);
    if (rc == kScanFound)
        content->assign(e.content());
    return rc;
}

int attributeSpan(const TagSpan &tag, const char **first, const char **last) {
    const char *p = tag.open + 1;
    while (p < tag.close && isBlank(*p))
        ++p;
    while (p < tag.close && *p != ' ')
        ++p;
    while (p < tag.close && isBlank(*p))
        ++p;
    if (p >= tag.close)
        return kScanSyntax;
    *first = p;
    *last = tag.close - 1;
    return kScanFound;
}

// For name="w" the key is name and the value w. The key is not trimmed, so blanks before "=" stay
// in it. Either output may be null when the caller does not need it.
int readAttribute(const TagSpan &tag, std::string *key, std::string *value) {
    const char *first = nullptr;
    const char *last = nullptr;
    if (attributeSpan(tag, &first, &last) != kScanFound)
        return kScanSyntax;
    const char *eq = first;
    while (eq < tag.close && *eq != '=')
        ++eq;
    if (eq >= tag.close)
        return kScanSyntax;
    const char *quote = eq + 1;
    while (quote < tag.close && *quote != '"')
        ++quote;
    if (quote >= tag.close)
        return kScanSyntax;
    // The closing quote is taken to be the last character before ">".
    const char *valueEnd = tag.close - 1;
    if (key)
        key->assign(first, static_cast<size_t>(eq - first));
    if (value) {
        // For name="" the end sits exactly at quote + 1, and for a lone quote before it; both give
        // an empty value and keep a negative length out of assign.
        if (valueEnd > quote + 1)
            value->assign(quote + 1, static_cast<size_t>(valueEnd - (quote + 1)));
        else
            value->clear();
    }
    return kScanFound;
}

int readAttribute(int id, const char *begin, const char *end, std::string *key, std::string *value,
                  const char *limit) {
    if (tagKind(id) != TagKind::Attribute)
        return kScanSyntax;
    TagSpan start;
    const int rc = findStartTag(id, begin, end, &start, limit);
    if (rc != kScanFound)
        return rc;
    return readAttribute(start, key, value);
}

// Passes over whole elements until the attribute value equals name exactly. An element whose
// attribute cannot be read ends the search with kScanSyntax, even if a later one would match.
int findNamedElement(int id, std::string_view name, const char *begin, const char *end,
                     Element *out, const char *limit) {
    if (tagKind(id) != TagKind::Attribute)
        return kScanSyntax;
    const char *from = begin;
    for (;;) {
        Element e;
        int rc = findElement(id, from, end, &e, limit);
        if (rc != kScanFound)
            return rc;
        std::string value;
        rc = readAttribute(e.start, nullptr, &value);
        if (rc != kScanFound)
            return rc;
        if (value == name) {
            *out = e;
            return kScanFound;
        }
        // Resuming at the ">" of the end tag is enough, since the start scan looks only for "<";
        // it also guarantees progress on each turn.
        from = e.finish.close;
    }
}

} // namespace vornapi
