/*
 * Prepares text for XML: one function replaces markup characters by references, the other finds
 * the first byte XML does not allow. They work independently: escaping passes control bytes and
 * malformed UTF-8 through unchanged, and only the check finds them.
 */
#include "common/xml_escape.h"

namespace orvane {

std::string escapeMarkup(std::string_view text, const char *apostrophe) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += apostrophe;
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// The length of the XML character that begins at `at`, or 0 when none does.
std::size_t xmlCharacterLength(std::string_view text, std::size_t at) {
    // Reads 0 past the end, which is no continuation byte, so a character cut off by the end of
    // the text is refused.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    std::size_t length;
    char32_t code;
    // 0xc0 and 0xc1 could begin only overlong forms, so they are left to the refusal below.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(i);
        if ((next & 0xc0u) != 0x80u)
            return 0;
        // Each further byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac.
        code = (code << 6) | (next & 0x3fu);
    }
    // Indexed by length, to refuse overlong forms: e0 80 80 decodes to 0, below the 0x800 that
    // three bytes need.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff)
        return 0;
    if ((code >= 0xd800 && code <= 0xdfff) || code == 0xfffe || code == 0xffff)
        return 0;
    return length;
}

} // namespace

std::size_t firstNonXmlByte(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = xmlCharacterLength(text, at);
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

} // namespace orvane
