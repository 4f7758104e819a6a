// The text a flex scanner reads from its own buffer. flex ends its buffers with NUL and, at a
// NUL inside the token it is matching, rescans that token from its start, so a comment or
// string of n NUL bytes would take n^2 steps. The byte 0x80 stands in for every NUL in the
// buffer, whatever else the text holds; a scanner whose rules treat 0x80 as they treat NUL
// scans the same tokens, and the texts it hands over get their bytes back from the same place
// in the original text.
#ifndef ORVANE_COMMON_SCAN_TEXT_H
#define ORVANE_COMMON_SCAN_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

class ScanText {
public:
    static constexpr char kNulStandIn = '\x80';

    // Keeps a pointer to the `length` bytes at `text`, which must outlive the scan.
    ScanText(const char *text, std::size_t length);
    ScanText(const ScanText &) = delete;
    ScanText &operator=(const ScanText &) = delete;

    // What the scanner reads, followed by the two NULs that end a flex buffer; the scanner
    // writes into it as it goes, so it is the scanner's own copy.
    char *data() { return buffer_.data(); }
    std::size_t size() const { return buffer_.size(); }

    // The original bytes where the scanner's `text` lies in the buffer; `text` as it is when
    // it lies elsewhere or the original holds no NUL.
    std::string original(const char *text, std::size_t length) const;
    // The same bytes as a view of the original text itself, without a copy, so that it lives
    // as long as the original does whatever the scan does to its buffer; `text` itself when
    // it lies elsewhere.
    std::string_view originalView(const char *text, std::size_t length) const;
    unsigned char originalByte(const char *at) const;
    // The offset of the first NUL of the original within the scanner's `text`, or `length`.
    std::size_t firstNul(const char *text, std::size_t length) const;

    // The scanner marks where it needed more than the text: at its end, or in a token that
    // only the text after it could end or make longer. A reader of an input cut short reports
    // an error found after the mark as an input it cannot read (see InputExtent).
    void markEndReached() { endReached_ = true; }
    bool endReached() const { return endReached_; }

private:
    bool inBuffer(const char *text, std::size_t length) const;
    bool withinBuffer(const char *text, std::size_t length) const;

    const char *text_;
    std::size_t length_;
    std::string buffer_;
    bool hasNul_;
    bool endReached_ = false;
};

} // namespace orvane

#endif
