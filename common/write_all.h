// Writing a whole text to a descriptor, carrying on after short writes and interruptions.
#ifndef ORVANE_COMMON_WRITE_ALL_H
#define ORVANE_COMMON_WRITE_ALL_H

#include <string_view>

namespace orvane {

// True when all of `text` was written; false with errno set by the write that failed.
bool writeAll(int fd, std::string_view text);

} // namespace orvane

#endif
