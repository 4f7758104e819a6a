// The settings of one run, filled from the command line; the source may change the endianness.
#ifndef ASSEMBLER_SETTINGS_H
#define ASSEMBLER_SETTINGS_H

#include <string>

namespace zorp {

struct Settings {
    std::string desFile;
    std::string srcFile;
    std::string outFile; // named by -o; nothing is written to it
    std::string listFile;
    bool hasDes = false, hasSrc = false, hasOut = false, hasList = false;
    bool littleEndian = false;
    bool debug = false;
};

} // namespace zorp

#endif
