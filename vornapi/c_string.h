// Strings handed across the C interface: allocated with malloc, freed by the receiver.
#ifndef VORNAPI_C_STRING_H
#define VORNAPI_C_STRING_H

#include <cstdlib>
#include <memory>
#include <string_view>

namespace vornapi {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
// Owns a malloc'd string until it is released to a caller.
using CString = std::unique_ptr<char, FreeDeleter>;

// A malloc'd, NUL-terminated copy of text; nullptr when memory runs out.
char *dupString(std::string_view text);

} // namespace vornapi

#endif
