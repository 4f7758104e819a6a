// Reading a design file into its tree of cells.
#ifndef ORVANE_DESIGNTOOLS_DESIGNREADER_H
#define ORVANE_DESIGNTOOLS_DESIGNREADER_H

#include "designtools/designfile/DesignCell.h"
#include "designtools/designfile/DesignConversion.h"

#include <ostream>
#include <string>

namespace dt {

// Parses a design text (the leading "//" lines are skipped). A stray double quote is echoed
// to `out`, warnings go to `err`. Throws ToolError with the reader's message on a syntax
// error. The tree is empty for a text without items.
// Both dialects read one grammar; the estimator's messages call an empty element after a
// comma a syntax error and a too deep nesting a stack overflow.
// A non-empty `unreadMessage` says that the text is the first lines of a longer input (see
// orvane::readTextFile): without an error before its end it throws ToolError with that
// message (status 1).
DesignTree rw_parse_design_text(const std::string &text, std::ostream &out, std::ostream &err,
                                Dialect dialect = Dialect::Converter,
                                const std::string &unreadMessage = {});

// Reads the file at `path` ("can't open: PATH" when it cannot be read) and parses it.
DesignTree rw_read_design_file(const std::string &path, std::ostream &out, std::ostream &err,
                               Dialect dialect = Dialect::Converter);

} // namespace dt

#endif
