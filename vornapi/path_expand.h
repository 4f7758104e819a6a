// Expansion of the leading environment variable of database file names ("$VORNROOT/...").
#ifndef VORNAPI_PATH_EXPAND_H
#define VORNAPI_PATH_EXPAND_H

#include <optional>
#include <string>
#include <string_view>

namespace vornapi {

// When name holds a "$" and a "/", the text between the first "$" and the first "/" names an
// environment variable whose value replaces everything up to that "/". A name without "$",
// without "/", or whose first "/" comes before its first "$" comes back unchanged. nullopt
// when the variable is not set.
std::optional<std::string> expandFileName(std::string_view name);

// The expansion used when comparing search-path elements with model paths: the variable name
// runs from the last "$" before the first "/" that follows a "$" up to that "/", or up to the
// end when no "/" follows. nullopt when the variable is not set.
std::optional<std::string> expandSearchName(std::string_view name);

} // namespace vornapi

// A malloc'd expansion of name, or NULL when its variable is unset or memory runs out.
char *vorn_common_expand_filename(const char *name);

#endif
