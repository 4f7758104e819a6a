// The architecture parameter file, read from a file as the generator does.
#include "generator/core/ArchParamFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The input file, named after the process and removed when it ends.
struct ScratchFile {
    std::string path;
    ScratchFile() {
        const char *tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/plgfuzz_param_" +
               std::to_string(static_cast<long>(::getpid()));
    }
    ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string &scratchFile() {
    static const ScratchFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::FILE *fp = std::fopen(scratchFile().c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    Plg::Map<int, Plg::String> table;
    Plg::readArchParams(scratchFile().c_str(), table);
    return 0;
}
