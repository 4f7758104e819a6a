// Lookups inside estimation blocks: est_index, parameters, priority and data elements picked by
// their name attribute, the script of an estimation key, and number conversion.
#ifndef VORNAPI_ESTIMATE_LOOKUP_H
#define VORNAPI_ESTIMATE_LOOKUP_H

#include "vornapi/tag_scanner.h"

#include <string>
#include <string_view>

namespace vornapi {

// A scan range: the whole of a text, or the content of an element up to its end tag.
struct Span {
    const char *begin;
    const char *end;
};
Span spanOf(std::string_view text);
Span contentSpan(const Element &e);
std::string_view spanText(Span s);

// The content of the <est_index> named by entry index of the kind's index table.
// 27 kind outside 0..4, 39 no such element, 1 damaged tags.
int estIndexContent(int kind, int index, std::string_view block, std::string *content);

// <parameters name=key>: 45 absent, 34 damaged.
int findParameters(std::string_view key, Span range, Element *out);
// <priority name=priority>: 28 absent, 34 damaged.
int findPriority(std::string_view priority, Span range, Element *out);
// The text of <data name=bitWidth>: 42 absent, 34 damaged.
int bitWidthData(std::string_view bitWidth, Span range, std::string *text);
// The script of an estimation key in a method est_index: with a non-empty key the first
// CDATA inside <parameters name=key>, with an empty key the first CDATA of the range.
// 41 when found (*source set); 40 no such <parameters>; otherwise another status.
constexpr int kScriptFound = 41;
int estimationScript(Span methodIndex, std::string_view key, std::string *source);

// The text as a number: digits with optional surrounding blanks and nothing else.
bool toNumber(std::string_view text, double *value);

} // namespace vornapi

#endif
