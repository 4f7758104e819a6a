// The text the two scanners read. flex ends its buffers with NUL and, at a NUL inside the
// token it is matching, rescans that token from its start, so a comment or string of n NUL
// bytes would take n^2 steps. The byte 0x80, which no rule of either scanner names, scans
// exactly as NUL does and stands in for every NUL, whatever else the text holds; the texts
// the scanner hands over get their bytes back from the same place in the original text.
#ifndef ASSEMBLER_SCANTEXT_H
#define ASSEMBLER_SCANTEXT_H

#include <cstddef>
#include <string>

namespace zorp {

class ScanText {
public:
    static constexpr char kNulStandIn = '\x80';

    // Keeps a reference to `text`, which must outlive the scan.
    explicit ScanText(const std::string &text);
    ScanText(const ScanText &) = delete;
    ScanText &operator=(const ScanText &) = delete;

    // What the scanner reads, followed by the two NULs that end a flex buffer; the scanner
    // writes into it as it goes, so it is the scanner's own copy.
    char *data() { return buffer_.data(); }
    std::size_t size() const { return buffer_.size(); }

    // The original bytes where the scanner's `text` lies in the buffer; `text` as it is when
    // it lies elsewhere or the original holds no NUL.
    std::string original(const char *text, std::size_t length) const;
    unsigned char originalByte(const char *at) const;

private:
    bool inBuffer(const char *text, std::size_t length) const;

    const std::string &text_;
    std::string buffer_;
    bool hasNul_;
};

} // namespace zorp

#endif
