// A model file: every item of every design level and language read through an open handle,
// and the estimate data and units looked up. Method texts are read, their scripts never run.
#include "fuzz/vornapi/fuzz_support.h"
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vornfuzz::writeScratch("m.vorn", data, size);
    const std::string model = vornfuzz::scratchRoot() + "/m";
    int handle = -1;
    if (vorn_basic_opendb(&handle, model.c_str(), VORN_MODE_READ) != 0)
        return 0;
    for (int level = 0; level <= 8; ++level) {
        for (int kind = 0; kind <= 26; ++kind) {
            for (int lang = 0; lang <= 1; ++lang) {
                char *value = nullptr;
                if (vorn_basic_readdb(&value, handle, level, kind, &lang) == 0)
                    std::free(value);
            }
        }
    }
    vorn_basic_closedb(handle);
    for (int kind = 0; kind <= 2; ++kind) {
        const int index = 0;
        char unit[4096];
        vorn_basic_get_unit_sized(unit, sizeof unit, kind, &index, model.c_str(), 2);
    }
    return 0;
}
