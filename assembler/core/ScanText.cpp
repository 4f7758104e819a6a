#include "assembler/core/ScanText.h"

#include <algorithm>

namespace zorp {

ScanText scanText(const std::string &text) {
    bool present[256] = {};
    for (unsigned char c : text)
        present[c] = true;
    int standIn = -1;
    for (int byte = 0x80; present[0] && standIn < 0 && byte <= 0xff; ++byte)
        if (!present[byte])
            standIn = byte;
    ScanText scanned{std::string(), standIn};
    scanned.buffer.reserve(text.size() + 2);
    scanned.buffer = text;
    if (standIn >= 0)
        std::replace(scanned.buffer.begin(), scanned.buffer.end(), '\0', char(standIn));
    scanned.buffer.append(2, '\0');
    return scanned;
}

void restoreNuls(std::string &text, int nulStandIn) {
    if (nulStandIn >= 0)
        std::replace(text.begin(), text.end(), char(nulStandIn), '\0');
}

} // namespace zorp
