/*
 * Copies the text in a single pass, replacing the five markup characters with entity references,
 * so that an ampersand it has just added is not escaped a second time.
 */
#include "converter/XmlText.h"

namespace ordo {

std::string escapeXml(const std::string &text) {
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
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace ordo
