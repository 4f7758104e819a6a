// A program's standard output as a stream over the descriptor that remembers why the first
// write failed, so that lost output (a full disk, a closed descriptor) is reported with its
// reason and never ends a run as a success.
#ifndef ORVANE_COMMON_STANDARD_OUTPUT_H
#define ORVANE_COMMON_STANDARD_OUTPUT_H

#include <ostream>
#include <streambuf>
#include <vector>

namespace orvane {

class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    DescriptorBuffer(const DescriptorBuffer &) = delete;
    DescriptorBuffer &operator=(const DescriptorBuffer &) = delete;
    // The errno of the first failed write, 0 while none failed.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes out what the buffer holds; false once a write has failed.
    bool drain();

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
};

class StandardOutput {
public:
    StandardOutput();
    std::ostream &stream() { return stream_; }
    // Flushes what is left; 0 when everything reached standard output, otherwise the errno of
    // the first failure (EIO when none is known). The caller words the message.
    int finish();

private:
    DescriptorBuffer buffer_;
    std::ostream stream_;
};

} // namespace orvane

#endif
