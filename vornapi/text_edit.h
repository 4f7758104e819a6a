// Editing the text of an open database file: splicing text in at a position, cutting whole
// lines out, and the checks that keep outside text from breaking the file's tags.
#ifndef VORNAPI_TEXT_EDIT_H
#define VORNAPI_TEXT_EDIT_H

#include "vornapi/finfo_table.h"
#include "vornapi/tag_scanner.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vornapi {

// pos moved back over the spaces and tabs just before it (not before text).
const char *backOverSpaces(const char *text, const char *pos);
// From pos forward over the spaces and tabs after it: the newline that follows them, or the
// last character before the first other one (pos itself when none follows).
const char *forwardToLineEnd(const char *pos);

// Inserts insert into the slot's text before pos; the slot is marked changed. 21 on memory.
int insertIntoSlot(vorn_finfo &slot, const char *pos, std::string_view insert);
// Inserts insert at the start of the line of tag (tag moved back over spaces and tabs).
int insertBeforeTag(vorn_finfo &slot, const TagSpan &tag, std::string_view insert);
// Cuts the characters from..to (inclusive) out of the slot's text. 21 on memory.
int cutFromSlot(vorn_finfo &slot, const char *from, const char *to);
// Cuts an element out as whole lines: its indentation, the element and its line end.
int cutElementLines(vorn_finfo &slot, const Element &element);

// true when text, put into an element whose end tag or enclosing end tags are among tagIds,
// leaves the file readable: it holds none of those end tags, no unclosed comment and no
// CDATA section that is not closed or a CDATA end without its section.
bool keepsTagsIntact(std::string_view text, const std::vector<int> &tagIds);

// true when text holds no start tag of tagIds (outside comments and CDATA sections).
bool holdsNoStartTag(std::string_view text, const std::vector<int> &tagIds);

// true when name may stand as a name in a database file: not empty, no control
// characters, no angle bracket or double quote, no leading or trailing blank.
bool isEntryName(std::string_view name);
// true when name may also become a file or directory name under the root: an entry name of
// at most 255 characters without "/", "..", and not ".".
bool isPathName(std::string_view name);

// printf-style filling of the fixed templates with %s fields only.
std::string fillTemplate(const char *format, std::initializer_list<std::string_view> fields);

} // namespace vornapi

#endif
