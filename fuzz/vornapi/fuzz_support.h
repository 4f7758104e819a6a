// Shared by the library's fuzz targets: a scratch database root for file-based parsers.
#ifndef FUZZ_VORNAPI_FUZZ_SUPPORT_H
#define FUZZ_VORNAPI_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vornfuzz {

// A directory made once per process (in $TMPDIR, else in /dev/shm where there is one) and set
// as VORNROOT, with VORN_SEARCH_PATH naming it.
const std::string &scratchRoot();

// Writes the bytes to root/name, replacing what was there.
void writeScratch(const std::string &name, const uint8_t *data, size_t size);

} // namespace vornfuzz

#endif
