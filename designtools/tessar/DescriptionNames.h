// The names and small values that tessar writes into a description, held to what the
// generator's description reader takes: names of the language's identifier form, each name once
// where the reader wants it once, bit values where it wants a bit, and exceptions whose type,
// cause and mask register the reader can place.
#ifndef ORVANE_DESIGNTOOLS_DESCRIPTIONNAMES_H
#define ORVANE_DESIGNTOOLS_DESCRIPTIONNAMES_H

#include "designtools/designfile/DesignRecord.h"

#include <string>

namespace dt {

// Whether the text is an identifier of the description language: a letter, then letters,
// digits and underscores, at most 511 characters in all.
bool is_description_identifier(const std::string &text);

// Throws ToolError with the message of the first name or value the reader would refuse. Names
// whose first character the writers check themselves are judged here from their second on.
void check_description_names(const rw_design &design);

} // namespace dt

#endif
