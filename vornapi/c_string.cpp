/*
 * Copies text into malloc'd memory that C callers can free.
 */
#include "vornapi/c_string.h"

#include <cstring>

namespace vornapi {

char *dupString(std::string_view text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (!copy)
        return nullptr;
    // An empty view may carry a null pointer, which memcpy forbids.
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

} // namespace vornapi
