// quillon's standard output: a stream over the descriptor that remembers why the first write
// failed, so that lost output (a full disk, a closed descriptor) is reported with its reason
// and never ends the run as a success.
#ifndef ORVANE_COMPILERGEN_STANDARDOUTPUT_H
#define ORVANE_COMPILERGEN_STANDARDOUTPUT_H

#include <ostream>
#include <streambuf>
#include <vector>

namespace qg {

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
    // Flushes what is left; false, with one line naming the problem on err, when any of the
    // output was lost.
    bool finish(std::ostream &err);

private:
    DescriptorBuffer buffer_;
    std::ostream stream_;
};

} // namespace qg

#endif
