/*
 * Picks elements, their text and numbers out of estimation blocks already in memory. Lookups
 * narrow step by step: an element found in one Span gives the next Span through contentSpan, which
 * stops where the end tag opens, so a later search cannot run into a sibling. Spans and the views
 * made from them point into the caller's text and hold only while it lives; text handed out
 * through a string pointer is a copy.
 */
#include "vornapi/estimate_lookup.h"

#include "vornapi/c_string.h"
#include "vornapi/model_file.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <cstdlib>

namespace vornapi {

Span spanOf(std::string_view text) { return {text.data(), text.data() + text.size()}; }

Span contentSpan(const Element &e) { return {e.first(), e.finish.open}; }

std::string_view spanText(Span s) {
    return std::string_view(s.begin, static_cast<size_t>(s.end - s.begin));
}

int estIndexContent(int kind, int index, std::string_view block, std::string *content) {
    const Span s = spanOf(block);
    char *value = nullptr;
    const int rc = vorn_common_get_index(kind, &index, s.begin, s.end, &value);
    if (rc != VORN_OK)
        return rc;
    CString owned(value);
    content->assign(owned.get());
    return VORN_OK;
}

int findParameters(std::string_view key, Span range, Element *out) {
    return scanResult(findNamedElement(tag::Parameters, key, range.begin, range.end, out),
                      VORN_E_RESERVED_ENTRY);
}

int findPriority(std::string_view priority, Span range, Element *out) {
    return scanResult(findNamedElement(tag::Priority, priority, range.begin, range.end, out),
                      VORN_E_NO_PRIORITY);
}

int bitWidthData(std::string_view bitWidth, Span range, std::string *text) {
    Element data;
    const int rc = scanResult(findNamedElement(tag::Data, bitWidth, range.begin, range.end, &data),
                              VORN_E_NO_DATA);
    if (rc == VORN_OK)
        text->assign(data.content());
    return rc;
}

// Success is kScriptFound (41), not VORN_OK, so a caller must not test for zero. A key narrows the
// search to its own parameters element; if that holds no CDATA, the scan's status is returned and
// no other element's script is taken instead.
int estimationScript(Span methodIndex, std::string_view key, std::string *source) {
    Span range = methodIndex;
    if (!key.empty()) {
        Element parameters;
        const int rc =
            findNamedElement(tag::Parameters, key, methodIndex.begin, methodIndex.end, &parameters);
        if (rc == kScanAbsent)
            return VORN_S_NO_EST_PARAMETERS;
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        range = contentSpan(parameters);
    }
    Element cdata;
    const int rc = findElement(tag::CData, range.begin, range.end, &cdata);
    if (rc != kScanFound)
        return rc;
    source->assign(cdata.content());
    return kScriptFound;
}

bool toNumber(std::string_view text, double *value) {
    const std::string s(text);
    const char *begin = s.c_str();
    char *stop = nullptr;
    // strtod sets errno only on failure, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const double v = std::strtod(begin, &stop);
    if (stop == begin || errno == ERANGE)
        return false;
    // Only blanks and carriage returns may follow the number: "12\r" gives 12, while "12ns" fails
    // and leaves *value as it was.
    for (const char *p = stop; *p; ++p)
        if (!isBlank(*p) && *p != '\r')
            return false;
    *value = v;
    return true;
}

} // namespace vornapi
