#include "fuzz/vornapi/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vornfuzz {

namespace {

// The directory, made on first use and removed when the process ends.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        // In memory where there is no TMPDIR: the library syncs every file it rewrites.
        const char *tmp = std::getenv("TMPDIR");
        std::error_code ignored;
        const bool shm = !(tmp && *tmp) && std::filesystem::is_directory("/dev/shm", ignored);
        path = std::string(tmp && *tmp ? tmp : shm ? "/dev/shm" : "/tmp") + "/vornfuzz_XXXXXX";
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make a scratch directory");
        setenv("VORNROOT", path.c_str(), 1);
        setenv("VORN_SEARCH_PATH", "$VORNROOT/", 1);
        setenv("VORN_EST_DEFAULT_LIBRARY", "lib0", 1);
        setenv("VORN_DS_DEFAULT_LANG", "vhdl", 1);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string &scratchRoot() {
    static const ScratchDir dir;
    return dir.path;
}

void writeScratch(const std::string &name, const uint8_t *data, size_t size) {
    const std::string path = scratchRoot() + "/" + name;
    std::FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
}

} // namespace vornfuzz
