// Feeds arbitrary bytes to the assembler-description reader.
#include "assembler/AsmError.h"
#include "assembler/desc/DescReader.h"

#include <cstdint>
#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(
        fmemopen(const_cast<uint8_t *>(data), size, "r"), &std::fclose);
    if (!in || size == 0)
        return 0;
    zorp::DescTables tables;
    try {
        zorp::readDescription(in.get(), "fuzz.des", tables);
    } catch (const zorp::AsmError &) {
    }
    return 0;
}
