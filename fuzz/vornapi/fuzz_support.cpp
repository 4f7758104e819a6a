/*
 * Gives the fuzz targets one scratch database per process and puts input bytes into files there.
 * The first call to scratchRoot makes the folder and sets the environment; the other functions
 * reach it through that call, so any of them may come first. Code that reads these variables must
 * run after it.
 */
#include "fuzz/vornapi/fuzz_support.h"

#include "fuzz/generator/scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vornfuzz {

namespace {

// The folder, made on first use and removed when the process ends, as the database root.
struct ScratchDatabase {
    const plgfuzz::ScratchFolder folder{"vornfuzz"};
    // Members are initialised in declaration order, so folder must stay above path.
    const std::string path = folder.root.string();
    ScratchDatabase() {
        setenv("VORNROOT", path.c_str(), 1);
        // setenv does not expand variables: the value keeps the literal text $VORNROOT for its
        // reader to resolve.
        setenv("VORN_SEARCH_PATH", "$VORNROOT/", 1);
        setenv("VORN_EST_DEFAULT_LIBRARY", "lib0", 1);
        setenv("VORN_DS_DEFAULT_LANG", "vhdl", 1);
    }
};

} // namespace

const std::string &scratchRoot() {
    static const ScratchDatabase database;
    return database.path;
}

void writeScratch(const std::string &name, const uint8_t *data, size_t size) {
    const std::string path = scratchRoot() + "/" + name;
    std::FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
}

void writeScratch(const std::string &name, const std::string &text) {
    writeScratch(name, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

void hideInterpreters() { setenv("PATH", scratchRoot().c_str(), 1); }

std::optional<std::string> writeModelAfterLine(const uint8_t *data, size_t size,
                                               const std::string &modelFile) {
    const char *text = reinterpret_cast<const char *>(data);
    const void *newline = std::memchr(text, '\n', size);
    if (!newline)
        return std::nullopt;
    // For "2 w=8\nABC" the line is 5 bytes long, and the 3 bytes from offset 6 become the model
    // file.
    const size_t lineLength = static_cast<size_t>(static_cast<const char *>(newline) - text);
    if (std::memchr(text, '\0', lineLength))
        return std::nullopt;
    writeScratch(modelFile, data + lineLength + 1, size - lineLength - 1);
    return std::string(text, lineLength);
}

} // namespace vornfuzz
