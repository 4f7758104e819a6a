// The code tables shared by every family: design levels, design languages, estimation kinds
// and their index names. Lookups refuse codes outside a table instead of reading past it.
#ifndef VORNAPI_TABLES_H
#define VORNAPI_TABLES_H

#include <string_view>

namespace vornapi {

constexpr int kDesignLevelCount = 9;
constexpr int kDesignLangCount = 5;
constexpr int kEstKindCount = 5;

// The text of a design-level code 0..8 (code 0 is the empty string); nullptr outside.
const char *designLevelName(int level);
// The name of a design-language code 0..4; nullptr outside.
const char *designLangName(int lang);
// The name of an estimation kind 0..4 ("shape" ... "function_power"); nullptr outside.
const char *estTypeName(int kind);
// The index name at position index of the kind's index table; nullptr outside either table.
const char *estIndexName(int kind, int index);

} // namespace vornapi

#endif
