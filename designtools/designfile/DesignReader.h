// Reading a design file into its tree of cells.
#ifndef ORVANE_DESIGNTOOLS_DESIGNREADER_H
#define ORVANE_DESIGNTOOLS_DESIGNREADER_H

#include "common/input_extent.h"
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
// When `extent` says the text is the first lines of a longer input, a text without an error
// before the scanner needs what follows it throws ToolError with `unreadMessage` (status 1).
DesignTree rw_parse_design_text(const std::string &text, std::ostream &out, std::ostream &err,
                                Dialect dialect = Dialect::Converter,
                                orvane::InputExtent extent = {},
                                const std::string &unreadMessage = {});

// Reads the file at `path` and parses it; one it cannot read throws ToolError with
// `unreadMessage` (status 1).
DesignTree rw_read_design_file(const std::string &path, const std::string &unreadMessage,
                               std::ostream &out, std::ostream &err, Dialect dialect);
// The same with tessar's message, "can't open: PATH".
DesignTree rw_read_design_file(const std::string &path, std::ostream &out, std::ostream &err,
                               Dialect dialect = Dialect::Converter);

} // namespace dt

#endif
