// Feeds arbitrary bytes to the assembler-description reader; whatever it accepts must write
// back to a text that reads again and writes to the same text.
#include "assembler/AsmError.h"
#include "assembler/desc/DescReader.h"
#include "assembler/desc/DescWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

File openMemory(void *data, size_t size) { return File(fmemopen(data, size, "r"), &std::fclose); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    File in = openMemory(const_cast<uint8_t *>(data), size);
    if (!in || size == 0)
        return 0;
    zorp::DescTables tables;
    try {
        zorp::readDescription(in.get(), "fuzz.des", tables);
    } catch (const zorp::AsmError &) {
        return 0;
    }
    std::string first = zorp::writeDescription(tables);
    File again = openMemory(first.data(), first.size());
    if (!again)
        std::abort();
    zorp::DescTables reread;
    try {
        zorp::readDescription(again.get(), "fuzz.des", reread);
    } catch (const zorp::AsmError &error) {
        std::fprintf(stderr, "written text does not read: %s", error.what());
        std::abort();
    }
    if (zorp::writeDescription(reread) != first) {
        std::fprintf(stderr, "second write differs from the first\n");
        std::abort();
    }
    return 0;
}
