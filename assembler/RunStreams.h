// The two streams of one assembler run: the driver names them, the library only writes to them.
#ifndef ASSEMBLER_RUNSTREAMS_H
#define ASSEMBLER_RUNSTREAMS_H

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace zorp {

struct RunStreams {
    std::ostream &out; // notices, the listing without a list file, version, -debug output
    std::ostream &err; // usage, warnings and the message that ends a failed run
};

// Writes `text` to `out` and flushes it; the reason (errno text) when this or an earlier
// write failed, else nothing.
std::optional<std::string> writeFailure(std::ostream &out, std::string_view text = {});

} // namespace zorp

#endif
