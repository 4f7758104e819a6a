// Text written into XML and XHTML documents.
#ifndef ORVANE_COMMON_XML_ESCAPE_H
#define ORVANE_COMMON_XML_ESCAPE_H

#include <string>
#include <string_view>

namespace orvane {

// The text with & < > " ' written as references, so that any name keeps the document
// well-formed; `apostrophe' is the reference written for ' (HTML readers know no &apos;).
std::string escapeMarkup(std::string_view text, const char *apostrophe = "&apos;");

} // namespace orvane

#endif
