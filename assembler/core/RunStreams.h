// The two streams of one assembler run: the driver names them, the library only writes to them.
#ifndef ASSEMBLER_RUNSTREAMS_H
#define ASSEMBLER_RUNSTREAMS_H

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace zorp {

struct RunStreams {
    std::ostream &out; // notices, the listing without a list file, version, -debug output
    std::ostream &err; // usage, warnings and the message that ends a failed run
};

// The error stream of a run, passed on to `err` in blocks: a large program can warn tens of
// thousands of times, and a write each would cost more than the assembly. While it lives, output
// to `out` first passes on what is pending, so the two keep their order on one file; the rest
// goes out on flush() and at the end.
class BufferedErrors : private std::streambuf {
public:
    BufferedErrors(std::ostream &out, std::ostream &err);
    BufferedErrors(const BufferedErrors &) = delete;
    BufferedErrors &operator=(const BufferedErrors &) = delete;
    ~BufferedErrors() override;
    std::ostream &stream() { return stream_; }

private:
    int_type overflow(int_type c) override;
    int sync() override;
    // Writes what is pending to `err`, and flushes it when `flush`.
    void pass(bool flush);

    std::ostream &out_;
    std::ostream &err_;
    std::ostream *outTie_;
    std::vector<char> block_;
    bool passing_ = false;
    std::ostream stream_;
};

// Writes `text` to `out` and flushes it; the reason (errno text) when this or an earlier
// write failed, else nothing.
std::optional<std::string> writeFailure(std::ostream &out, std::string_view text = {});

} // namespace zorp

#endif
