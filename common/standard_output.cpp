/*
 * Collects output in a fixed buffer and writes it to the descriptor when the buffer fills or the
 * stream is flushed. The first error is kept, and later text is dropped without another write.
 * Nothing drains on destruction, so finish() must come after the last output.
 */
#include "common/standard_output.h"

#include <cerrno>
#include <unistd.h>

namespace orvane {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

} // namespace

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd), buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorBuffer::drain() {
    const char *at = pbase();
    const char *const end = pptr();
    while (error_ == 0 && at < end) {
        const ssize_t done = ::write(fd_, at, static_cast<std::size_t>(end - at));
        // An interrupted write is retried, and a short one resumes where it stopped: 4096 of 65536
        // bytes taken leaves 61440.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            error_ = done < 0 ? errno : EIO;
        else
            at += done;
    }
    // What could not be written is dropped: the stream reports the loss from here on.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // A call with eof only drains, and success must still return something other than eof.
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

StandardOutput::StandardOutput() : buffer_(STDOUT_FILENO), stream_(&buffer_) {}

int StandardOutput::finish() {
    stream_.flush();
    if (buffer_.error() != 0)
        return buffer_.error();
    return stream_ ? 0 : EIO;
}

} // namespace orvane
