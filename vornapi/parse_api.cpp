// The exported scanner operations: thin wrappers over the tag scanner. Each reads only the
// characters in [begin, end): a caller's range need not be terminated, an end tag must end
// before end, and a CDATA section's close is looked for before end.
#include "vornapi/vornapi.h"

#include "vornapi/c_string.h"
#include "vornapi/guarded_call.h"
#include "vornapi/node_list.h"
#include "vornapi/tag_scanner.h"

#include <cstring>
#include <string>

using namespace vornapi;

namespace {

bool isAttributeId(int id) { return tagKind(id) == TagKind::Attribute; }

// Shared by the two start tag exports: close picks the tag's closing position, otherwise its
// opening one. *pos is written only when the tag is found, and a null pos makes the call a plain
// test.
int startPosition(int id, const char *begin, const char *end, const char **pos, bool close) {
    TagSpan span;
    const int rc = findStartTag(id, begin, end, &span, end);
    if (rc != kScanFound)
        return rc;
    if (pos)
        *pos = close ? span.close : span.open;
    return kScanFound;
}

// The same choice for end tags, again leaving *pos alone on failure.
int endPosition(int id, const char *begin, const char *end, const char **pos, bool close) {
    TagSpan span;
    const int rc = findEndTag(id, begin, end, &span, end);
    if (rc != kScanFound)
        return rc;
    if (pos)
        *pos = close ? span.close : span.open;
    return kScanFound;
}

// The body of a scanner operation that may allocate: memory it cannot have fails it with 1, as
// every other allocation failure of the scanner does.
template <class Body> int guardedScan(Body body) { return guardedCall(body, kScanSyntax); }

// Hands a copy of text to *out; 1 when memory runs out.
int giveString(std::string_view text, char **out) {
    // A caller that passes no output still learns whether the element exists, and nothing is
    // allocated.
    if (!out)
        return kScanFound;
    // The copy belongs to the caller once stored. On failure *out keeps its old value.
    char *copy = dupString(text);
    if (!copy)
        return kScanSyntax;
    *out = copy;
    return kScanFound;
}

} // namespace

extern "C" {

VORNAPI_EXPORT int vorn_parse_spos_tag_start(int id, const char *begin, const char *end,
                                             const char **pos) {
    const int rc = startPosition(id, begin, end, pos, false);
    // Plain and attribute tags report a missing start tag as a syntax error.
    if (rc == kScanAbsent && tagKind(id) != TagKind::CData)
        return kScanSyntax;
    return rc;
}

// Unlike vorn_parse_spos_tag_start, this passes 2 on for a missing tag of any kind, so callers
// must not expect the same code from both.
VORNAPI_EXPORT int vorn_parse_epos_tag_start(int id, const char *begin, const char *end,
                                             const char **pos) {
    return startPosition(id, begin, end, pos, true);
}

VORNAPI_EXPORT int vorn_parse_spos_tag_end(int id, const char *begin, const char *end,
                                           const char **pos) {
    return endPosition(id, begin, end, pos, false);
}

VORNAPI_EXPORT int vorn_parse_epos_tag_end(int id, const char *begin, const char *end,
                                           const char **pos) {
    return endPosition(id, begin, end, pos, true);
}

// Gives the bounds of the content between the tags as pointers into the caller's text, without
// copying. Both are written only after the whole element is found, and either may be null.
VORNAPI_EXPORT int vorn_parse_pos_tag_info(int id, const char *begin, const char *end,
                                           const char **first, const char **last) {
    Element e;
    const int rc = findElement(id, begin, end, &e, end);
    if (rc != kScanFound)
        return rc;
    if (first)
        *first = e.first();
    if (last)
        *last = e.last();
    return kScanFound;
}

// Passing null for the other bound leaves all the work and the error codes to
// vorn_parse_pos_tag_info.
VORNAPI_EXPORT int vorn_parse_spos_tag_info(int id, const char *begin, const char *end,
                                            const char **pos) {
    return vorn_parse_pos_tag_info(id, begin, end, pos, nullptr);
}

VORNAPI_EXPORT int vorn_parse_epos_tag_info(int id, const char *begin, const char *end,
                                            const char **pos) {
    return vorn_parse_pos_tag_info(id, begin, end, nullptr, pos);
}

// The content is handed over as an allocated copy, so it stays valid after the scanned text is
// gone.
VORNAPI_EXPORT int vorn_parse_tag_info(int id, const char *begin, const char *end, char **content) {
    Element e;
    const int rc = findElement(id, begin, end, &e, end);
    if (rc != kScanFound)
        return rc;
    return giveString(e.content(), content);
}

// Meant for stepping through a text: the content is copied out, and *next tells where the
// following search can begin.
VORNAPI_EXPORT int vorn_parse_tag_einfo(int id, const char *begin, const char *end, char **content,
                                        const char **next) {
    Element e;
    int rc = findElement(id, begin, end, &e, end);
    if (rc == kScanFound)
        rc = giveString(e.content(), content);
    // On success this is the opening of the end tag, past the content just read. On any failure,
    // running out of memory included, it is begin again, so a loop must test the return code or it
    // will repeat the same element.
    if (next)
        *next = rc == kScanFound ? e.finish.open : begin;
    return rc;
}

// Finds the start tag first, then the attribute inside it. No end tag is looked for, so an element
// that is not closed still gives a position.
VORNAPI_EXPORT int vorn_parse_spos_tag_attr(int id, const char *begin, const char *end,
                                            const char **pos) {
    if (!isAttributeId(id))
        return kScanSyntax;
    TagSpan span;
    const char *first = nullptr;
    const char *last = nullptr;
    int rc = findStartTag(id, begin, end, &span, end);
    if (rc == kScanFound)
        rc = attributeSpan(span, &first, &last);
    // rc may come from either step above, so *pos is set only if both succeeded.
    if (rc == kScanFound && pos)
        *pos = first;
    return rc;
}

// The same two steps as vorn_parse_spos_tag_attr, but reporting the other bound of the attribute.
VORNAPI_EXPORT int vorn_parse_epos_tag_attr(int id, const char *begin, const char *end,
                                            const char **pos) {
    if (!isAttributeId(id))
        return kScanSyntax;
    TagSpan span;
    const char *first = nullptr;
    const char *last = nullptr;
    int rc = findStartTag(id, begin, end, &span, end);
    if (rc == kScanFound)
        rc = attributeSpan(span, &first, &last);
    if (rc == kScanFound && pos)
        *pos = last;
    return rc;
}

// Either output may be null. When both are wanted, the caller gets two copies or none.
VORNAPI_EXPORT int vorn_parse_tag_attr(int id, const char *begin, const char *end, char **key,
                                       char **value) {
    return guardedScan([&]() -> int {
        std::string k;
        std::string v;
        const int rc = readAttribute(id, begin, end, &k, &v, end);
        if (rc != kScanFound)
            return rc;
        // Owns the key's copy until the value's copy has succeeded. If that one fails, the early
        // return frees the key's copy and neither output has been touched.
        CString keyCopy;
        if (key) {
            keyCopy.reset(dupString(k));
            if (!keyCopy)
                return kScanSyntax;
        }
        if (value) {
            char *valueCopy = dupString(v);
            if (!valueCopy)
                return kScanSyntax;
            *value = valueCopy;
        }
        // Nothing can fail from here on, so ownership passes to the caller.
        if (key)
            *key = keyCopy.release();
        return kScanFound;
    });
}

// Trims the string inside its own buffer. *text keeps its address, so the caller releases the same
// pointer as before.
VORNAPI_EXPORT int vorn_parse_get_string(char **text) {
    if (!text || !*text)
        return kScanSyntax;
    char *s = *text;
    const size_t length = std::strlen(s);
    // trimBlanks takes the last character, not one past it. For an empty string that would be an
    // address before the buffer, hence the separate case.
    const std::string_view trimmed = length ? trimBlanks(s, s + length - 1) : std::string_view();
    // Source and target may overlap, which rules out memcpy. An empty view can have a null data
    // pointer, so s stands in for it.
    std::memmove(s, trimmed.data() ? trimmed.data() : s, trimmed.size());
    // For "  ab " two characters have moved to the front and the terminator goes to index 2. The
    // text never grows, so there is always room for it.
    s[trimmed.size()] = '\0';
    return kScanFound;
}

// Appends the content of each matching element in text order. Finding no element at all is
// success, not an error.
VORNAPI_EXPORT int vorn_parse_get_list(int id, const char *begin, const char *end,
                                       vorn_node **list) {
    if (!list)
        return VORN_E_MEMORY;
    NodeAppender out(list);
    for (const char *from = begin;;) {
        Element e;
        const int rc = findElement(id, from, end, &e, end);
        if (rc == kScanAbsent)
            return VORN_OK;
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        if (out.append(e.content()) != VORN_OK)
            return VORN_E_MEMORY;
        // Going on from the end tag's opening skips the content just added. The search is for a
        // start tag, so the end tag itself is passed over.
        from = e.finish.open;
    }
}

// Picks the element by name and reports its whole extent, tags included, unlike
// vorn_parse_pos_tag_info, which reports the content. A null name gives 2, as if there were no
// such element.
VORNAPI_EXPORT int vorn_parse_get_est_type(const char *kind_name, const char *begin,
                                           const char *end, const char **spos, const char **epos) {
    return guardedScan([&]() -> int {
        if (!kind_name)
            return kScanAbsent;
        Element e;
        const int rc = findNamedElement(tag::EstType, kind_name, begin, end, &e, end);
        if (rc != kScanFound)
            return rc;
        if (spos)
            *spos = e.start.open;
        if (epos)
            *epos = e.finish.close;
        return kScanFound;
    });
}

// Returns 3 when an element's content equals name and 0 when the text ends without a match. A
// damaged element ahead of a match gives 1, so callers must tell 1 from 3 and not just test for
// nonzero.
VORNAPI_EXPORT int vorn_parse_check_over_entry(int id, const char *name, const char *begin,
                                               const char *end) {
    if (tagKind(id) != TagKind::Plain || !name)
        return kScanSyntax;
    for (const char *from = begin;;) {
        Element e;
        const int rc = findElement(id, from, end, &e, end);
        if (rc == kScanAbsent)
            return 0;
        if (rc != kScanFound)
            return kScanSyntax;
        if (e.content() == name)
            return 3;
        from = e.finish.open;
    }
}

// The attribute counterpart of vorn_parse_check_over_entry, with the same codes. It runs guarded
// because the attribute value is read into a std::string, which may allocate.
VORNAPI_EXPORT int vorn_parse_check_over_entry2(int id, const char *name, const char *begin,
                                                const char *end) {
    return guardedScan([&]() -> int {
        if (!isAttributeId(id) || !name)
            return kScanSyntax;
        for (const char *from = begin;;) {
            TagSpan start;
            int rc = findStartTag(id, from, end, &start, end);
            // Tested before the attribute is read, so only a missing tag means the end of the
            // search. A tag whose attribute cannot be read ends in 1.
            if (rc == kScanAbsent)
                return 0;
            std::string value;
            if (rc == kScanFound)
                rc = readAttribute(start, nullptr, &value);
            if (rc != kScanFound)
                return kScanSyntax;
            if (value == name)
                return 3;
            // Continues inside the element, not behind it: end tags are not needed, and nested
            // tags of the same id are compared too.
            from = start.close;
        }
    });
}

// Several kinds share a tag, for example 8 to 12 and 19 to 23, so the kind cannot be recovered
// from the id. Kinds without a case, such as 7 and 15, give -1, which callers must test for before
// using the result as an id.
VORNAPI_EXPORT int vorn_parse_get_tag_id(int item_kind) {
    switch (item_kind) {
    case 3:
        return tag::Parameter;
    case 4:
        return tag::Value;
    case 5:
        return tag::Instance;
    case 6:
        return tag::Testvector;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return tag::EstimationData;
    case 13:
        return tag::FunctionDescription;
    case 14:
        return tag::FunctionConv;
    case 16:
        return tag::SynthesisScript;
    case 17:
        return tag::FunctionPort;
    case 18:
        return tag::Entity;
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
        return tag::EstimationMethod;
    case 24:
        return tag::DesignLevel;
    case 25:
        return tag::Estimation;
    default:
        return -1;
    }
}

} // extern "C"
