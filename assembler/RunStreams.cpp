#include "assembler/RunStreams.h"

#include "common/tool_error.h"

#include <cerrno>

namespace zorp {

std::optional<std::string> writeFailure(std::ostream &out, std::string_view text) {
    errno = 0;
    if (out.write(text.data(), std::streamsize(text.size())) && out.flush())
        return std::nullopt;
    // A stream that failed without a system error still lost output.
    return orvane::errnoText(errno != 0 ? errno : EIO);
}

} // namespace zorp
