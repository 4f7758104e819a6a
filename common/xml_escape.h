// Text written into XML and XHTML documents.
#ifndef ORVANE_COMMON_XML_ESCAPE_H
#define ORVANE_COMMON_XML_ESCAPE_H

#include <string>
#include <string_view>

namespace orvane {

// The text with & < > " ' written as references, so that any name keeps the document
// well-formed; `apostrophe' is the reference written for ' (HTML readers know no &apos;).
std::string escapeMarkup(std::string_view text, const char *apostrophe = "&apos;");

// The offset of the first byte that does not begin a character an XML document may hold
// (tab, line end, carriage return, U+0020-U+D7FF, U+E000-U+FFFD, U+10000-U+10FFFF, each
// in its shortest UTF-8 form); npos when every character may stand.
std::size_t firstNonXmlByte(std::string_view text);

} // namespace orvane

#endif
