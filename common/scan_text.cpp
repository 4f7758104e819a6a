/*
 * Gives the scanner a copy of the text with each NUL replaced one byte for one. Offsets therefore
 * agree in both, and a pointer into the copy is turned back into a place in the original by its
 * distance from the start.
 */
#include "common/scan_text.h"

#include <algorithm>
#include <cstring>

namespace orvane {

ScanText::ScanText(const char *text, std::size_t length)
    : text_(text), length_(length), hasNul_(std::memchr(text, '\0', length) != nullptr) {
    buffer_.reserve(length + 2);
    buffer_.assign(text, length);
    if (hasNul_)
        std::replace(buffer_.begin(), buffer_.end(), '\0', kNulStandIn);
    buffer_.append(2, '\0');
}

bool ScanText::withinBuffer(const char *text, std::size_t length) const {
    const char *begin = buffer_.data();
    // Subtracting avoids overflow in a sum: with length_ 10, a start at offset 8 admits 2 bytes
    // but not 3.
    return text >= begin && text <= begin + length_ &&
           length <= length_ - std::size_t(text - begin);
}

bool ScanText::inBuffer(const char *text, std::size_t length) const {
    return hasNul_ && withinBuffer(text, length);
}

std::string ScanText::original(const char *text, std::size_t length) const {
    if (!inBuffer(text, length))
        return std::string(text, length);
    return std::string(text_ + (text - buffer_.data()), length);
}

std::string_view ScanText::originalView(const char *text, std::size_t length) const {
    // Tests the range alone, so that text without NULs is also viewed in the original.
    if (!withinBuffer(text, length))
        return std::string_view(text, length);
    return std::string_view(text_ + (text - buffer_.data()), length);
}

unsigned char ScanText::originalByte(const char *at) const {
    return static_cast<unsigned char>(inBuffer(at, 1) ? text_[at - buffer_.data()] : *at);
}

std::size_t ScanText::firstNul(const char *text, std::size_t length) const {
    const char *from = inBuffer(text, length) ? text_ + (text - buffer_.data()) : text;
    const void *nul = std::memchr(from, '\0', length);
    return nul ? std::size_t(static_cast<const char *>(nul) - from) : length;
}

} // namespace orvane
