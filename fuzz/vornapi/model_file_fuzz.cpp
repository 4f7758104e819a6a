// A model file: every item of every design level and language read through an open handle,
// every method text looked up, and the units read. No perl can be found on the search path
// the target sets, so a method script from the input is never run.
// A read ends alike for every item kind where the file has no root or the level no model
// block: those levels are read once (and must fail), the others item by item, the second
// language only for the items and methods of a design.
#include "fuzz/vornapi/fuzz_support.h"
#include "vornapi/model_file.h"
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The scanner may read the character at the end of its range, as the library's own texts
// end in a terminator: the text is a string's.
bool hasModelBlock(const std::string &text, int level) {
    vornapi::Element root, block;
    return vornapi::findRoot({text.data(), text.data() + text.size()}, vornapi::tag::VORN, &root) ==
               VORN_OK &&
           vornapi::findModelBlock(root.first(), root.last(), level, &block) == VORN_OK;
}

int readItem(int handle, int level, int kind, int lang) {
    char *value = nullptr;
    const int rc = vorn_basic_readdb(&value, handle, level, kind, &lang);
    if (rc == 0)
        std::free(value);
    return rc;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    vornfuzz::hideInterpreters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vornfuzz::writeScratch("m.vorn", data, size);
    const std::string model = vornfuzz::scratchRoot() + "/m";
    int handle = -1;
    if (vorn_basic_opendb(&handle, model.c_str(), VORN_MODE_READ) != 0)
        return 0;
    const std::string fileText(reinterpret_cast<const char *>(data), size);
    for (int level = 0; level <= 8; ++level) {
        if (!hasModelBlock(fileText, level)) {
            if (readItem(handle, level, VORN_ITEM_VERSION, 0) == VORN_OK)
                std::abort(); // an item read from a level without a model block
            continue;
        }
        for (int kind = 0; kind <= 26; ++kind) {
            readItem(handle, level, kind, 0);
            if (vornapi::isDesignBoundKind(kind))
                readItem(handle, level, kind, 1);
        }
    }
    vorn_basic_closedb(handle);
    static char text[1 << 16];
    // The methods of a design (instance, testvector, synthesis script, entity) read the
    // language's design; the others read the same item in either language.
    for (int method = 0; method <= 6; ++method) {
        const bool perLanguage =
            method == VORN_METHOD_INSTANCE || method == VORN_METHOD_TESTVECTOR ||
            method == VORN_METHOD_SYNTHESIS_SCRIPT || method == VORN_METHOD_ENTITYINFO;
        for (int lang = 0; lang <= (perLanguage ? 1 : 0); ++lang)
            vorn_common_exec_method(text, sizeof text, model.c_str(), 1, lang, "bit_width=32",
                                    method);
    }
    for (int kind = 0; kind <= 2; ++kind) {
        const int index = 0;
        char unit[4096];
        vorn_basic_get_unit_sized(unit, sizeof unit, kind, &index, model.c_str(), 2);
    }
    return 0;
}
