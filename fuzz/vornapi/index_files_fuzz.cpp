// The structure, cell and language files: the input is written as all three, then the model
// search, the model listing and the language and cell-library listings read them.
#include "fuzz/vornapi/fuzz_support.h"
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdlib>

namespace {

int keepGoing(const char *, void *) { return 1; }
int keepGoingPath(const char *, const char *, void *) { return 1; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (const char *name : {"vorndbstruct", "vorncell", "vornlang"})
        vornfuzz::writeScratch(name, data, size);
    char *path = nullptr;
    if (vorn_basic_search(&path, "alu32") == 0)
        std::free(path);
    vorn_basic_list_models(keepGoing, nullptr);
    vorn_basic_list_model_path(keepGoingPath, "adder", nullptr);
    vorn_basic_list_design_langs(keepGoing, nullptr);
    vorn_basic_list_celllibraries(keepGoing, nullptr);
    return 0;
}
