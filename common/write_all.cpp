/*
 * Writes a text to a descriptor by repeating write() on the part still left.
 */
#include "common/write_all.h"

#include <cerrno>
#include <unistd.h>

namespace orvane {

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            // Interrupted before any byte was written, so the same part is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace orvane
