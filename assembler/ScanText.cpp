/*
 * Swaps the NUL bytes of a text for a high byte it lacks, so that they can be restored exactly.
 */
#include "assembler/ScanText.h"

#include <algorithm>

namespace zorp {

ScanText scanText(const std::string &text) {
    bool present[256] = {};
    for (unsigned char c : text)
        present[c] = true;
    int standIn = -1;
    // Skipped without a NUL; if 0x80 occurs and 0x81 does not, picks 0x81.
    for (int byte = 0x80; present[0] && standIn < 0 && byte <= 0xff; ++byte)
        if (!present[byte])
            standIn = byte;
    // With all 128 high bytes taken, NULs stay.
    if (standIn < 0)
        return {text, -1};
    ScanText scanned{text, standIn};
    std::replace(scanned.text.begin(), scanned.text.end(), '\0', char(standIn));
    return scanned;
}

void restoreNuls(std::string &text, int nulStandIn) {
    if (nulStandIn >= 0)
        std::replace(text.begin(), text.end(), char(nulStandIn), '\0');
}

} // namespace zorp
