// Feeds arbitrary bytes to the assembler-description reader; whatever it accepts must write
// back to a text that reads again and writes to the same text.
#include "assembler/desc/DescReader.h"
#include "assembler/desc/DescWriter.h"
#include "common/tool_error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    zorp::DescTables tables;
    try {
        zorp::readDescription(std::string(reinterpret_cast<const char *>(data), size), "fuzz.des",
                              tables);
    } catch (const orvane::ToolError &) {
        return 0;
    }
    const std::string first = zorp::writeDescription(tables);
    zorp::DescTables reread;
    try {
        zorp::readDescription(first, "fuzz.des", reread);
    } catch (const orvane::ToolError &error) {
        std::fprintf(stderr, "written text does not read: %s", error.what());
        std::abort();
    }
    if (zorp::writeDescription(reread) != first) {
        std::fprintf(stderr, "second write differs from the first\n");
        std::abort();
    }
    return 0;
}
