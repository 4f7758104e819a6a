// The text the two scanners read. flex ends its buffers with NUL and, at a NUL inside the
// token it is matching, rescans that token from its start, so a comment or string of n NUL
// bytes took n^2 steps. A byte of 0x80 to 0xff that the text does not hold, which no rule of
// either scanner names, scans exactly as NUL does and stands in for it; the readers turn it
// back into NUL in whatever text they keep.
#ifndef ASSEMBLER_SCANTEXT_H
#define ASSEMBLER_SCANTEXT_H

#include <string>

namespace zorp {

struct ScanText {
    // What the scanner reads, followed by the two NULs that end a flex buffer; the scanner
    // writes into it as it goes, so it is the scanner's own copy.
    std::string buffer;
    int nulStandIn; // the byte standing for NUL in it, or -1 (no NUL, or no free byte)
};

// A copy of `text` for the scanner, with the stand-in for each NUL.
ScanText scanText(const std::string &text);

// `text` with each stand-in byte back as NUL.
void restoreNuls(std::string &text, int nulStandIn);

} // namespace zorp

#endif
