// Texts from the architecture file written into XML.
#ifndef ORDO_XMLTEXT_H
#define ORDO_XMLTEXT_H

#include <string>

namespace ordo {

// The text with & < > " ' written as character references, so that any name keeps the
// document well-formed.
std::string escapeXml(const std::string &text);

} // namespace ordo

#endif
