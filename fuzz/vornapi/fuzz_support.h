// Shared by the library's fuzz targets: a scratch database root for file-based parsers, and
// the model file an input brings behind its first line.
#ifndef FUZZ_VORNAPI_FUZZ_SUPPORT_H
#define FUZZ_VORNAPI_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vornfuzz {

// A scratch folder made once per process (see fuzz/generator/scratch_folder.h) and set as
// VORNROOT, with VORN_SEARCH_PATH naming it.
const std::string &scratchRoot();

// Writes the bytes to root/name, replacing what was there.
void writeScratch(const std::string &name, const uint8_t *data, size_t size);
void writeScratch(const std::string &name, const std::string &text);

// Sets PATH to the scratch root, which holds no interpreter: no method script of a model file
// from the input is ever run.
void hideInterpreters();

// An input "LINE\nMODEL FILE": writes the model file to root/modelFile and returns LINE.
// Nothing, and nothing written, when the input has no line end or LINE holds a NUL byte.
std::optional<std::string> writeModelAfterLine(const uint8_t *data, size_t size,
                                               const std::string &modelFile);

} // namespace vornfuzz

#endif
