#include "vornapi/path_expand.h"

#include "vornapi/c_string.h"

#include <algorithm>
#include <cstdlib>

namespace vornapi {

namespace {

std::optional<std::string> substitute(std::string_view name, size_t dollar, size_t slash) {
    const std::string variable(name.substr(dollar + 1, slash - dollar - 1));
    const char *value = std::getenv(variable.c_str());
    if (!value)
        return std::nullopt;
    std::string expanded(value);
    expanded.append(name.substr(slash));
    return expanded;
}

} // namespace

std::optional<std::string> expandFileName(std::string_view name) {
    const size_t dollar = name.find('$');
    const size_t slash = name.find('/');
    // A name whose first "/" comes before its first "$" (an absolute path that happens to
    // hold a dollar sign) names no variable and is used as it is.
    if (dollar == std::string_view::npos || slash == std::string_view::npos || slash < dollar)
        return std::string(name);
    return substitute(name, dollar, slash);
}

std::optional<std::string> expandSearchName(std::string_view name) {
    const size_t firstDollar = name.find('$');
    if (firstDollar == std::string_view::npos)
        return std::string(name);
    // An element without a "/" after its variable ("$VORNROOT") is the variable's value alone.
    const size_t slash = std::min(name.find('/', firstDollar), name.size());
    const size_t dollar = name.rfind('$', slash);
    return substitute(name, dollar, slash);
}

} // namespace vornapi

char *vorn_common_expand_filename(const char *name) {
    if (!name)
        return nullptr;
    const auto expanded = vornapi::expandFileName(name);
    return expanded ? vornapi::dupString(*expanded) : nullptr;
}
