/*
 * Makes the scanner's writable copy of a text, with its NULs replaced, and leads pointers into
 * that copy back to the same offset in the original.
 */
#include "assembler/core/ScanText.h"

#include <algorithm>
#include <cstring>

namespace zorp {

ScanText::ScanText(const std::string &text)
    : text_(text), hasNul_(std::memchr(text.data(), '\0', text.size()) != nullptr) {
    buffer_.reserve(text.size() + 2);
    buffer_ = text;
    if (hasNul_)
        std::replace(buffer_.begin(), buffer_.end(), '\0', kNulStandIn);
    buffer_.append(2, '\0');
}

// The length is compared with what remains of the text, leaving out the two closing NULs: in a
// text of 5 bytes, offset 3 allows at most 2.
bool ScanText::inBuffer(const char *text, std::size_t length) const {
    const char *begin = buffer_.data();
    return hasNul_ && text >= begin && text <= begin + text_.size() &&
           length <= text_.size() - std::size_t(text - begin);
}

std::string ScanText::original(const char *text, std::size_t length) const {
    if (!inBuffer(text, length))
        return std::string(text, length);
    return text_.substr(std::size_t(text - buffer_.data()), length);
}

unsigned char ScanText::originalByte(const char *at) const {
    return static_cast<unsigned char>(inBuffer(at, 1) ? text_[std::size_t(at - buffer_.data())]
                                                      : *at);
}

} // namespace zorp
