#include "assembler/core/RunStreams.h"

#include "common/tool_error.h"

#include <cerrno>

namespace zorp {

namespace {
constexpr std::size_t kErrorBlock = 64 * 1024;
}

BufferedErrors::BufferedErrors(std::ostream &out, std::ostream &err)
    : out_(out), err_(err), outTie_(out.tie()), block_(kErrorBlock), stream_(this) {
    setp(block_.data(), block_.data() + block_.size());
    // Tied only once nothing can fail: a constructor that throws leaves `out` as it was.
    out.tie(&stream_);
}

BufferedErrors::~BufferedErrors() {
    pass(true);
    out_.tie(outTie_);
}

// `err` is commonly tied to `out`, which is tied to this stream while it lives, so passing on
// can come back here: the second entry finds the work in hand and returns.
void BufferedErrors::pass(bool flush) {
    if (passing_)
        return;
    passing_ = true;
    const std::ptrdiff_t pending = pptr() - pbase();
    setp(block_.data(), block_.data() + block_.size());
    if (pending > 0)
        err_.write(block_.data(), pending);
    if (flush)
        err_.flush();
    passing_ = false;
}

BufferedErrors::int_type BufferedErrors::overflow(int_type c) {
    pass(false);
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (pptr() == epptr())
        return traits_type::eof();
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int BufferedErrors::sync() {
    pass(true);
    return err_ ? 0 : -1;
}

std::optional<std::string> writeFailure(std::ostream &out, std::string_view text) {
    errno = 0;
    if (out.write(text.data(), std::streamsize(text.size())) && out.flush())
        return std::nullopt;
    // A stream that failed without a system error still lost output.
    return orvane::errnoText(errno != 0 ? errno : EIO);
}

} // namespace zorp
