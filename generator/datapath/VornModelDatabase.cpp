/*
 * Forwards the model-database calls to the C library and hands its return codes back, with
 * search() also turning the returned C string into a std::string.
 */
#include "generator/datapath/VornModelDatabase.h"

#include "vornapi/vornapi.h"

#include <cstdlib>

namespace Plg {

void VornModelDatabase::setDefaultLanguage(const char *language) {
    setenv("VORN_DS_DEFAULT_LANG", language, 1);
}

int VornModelDatabase::convertDesignLevel(const char *text, int &code) {
    return vorn_basic_convert_design_level_str(&code, text);
}

int VornModelDatabase::search(const char *modelName, std::string &modelPath) {
    char *path = nullptr;
    const int rc = vorn_basic_search(&path, modelName);
    if (rc == 0 && path)
        modelPath = path;
    // The path is freed on failure too; free() accepts null.
    std::free(path);
    // Success without a path is turned into 3, so a result of 0 means modelPath was set.
    return rc == 0 && !path ? 3 : rc;
}

int VornModelDatabase::writeInstance(const char *outputFile, const char *modelPath,
                                     int designLevel, int language, const char *parameters) {
    return vorn_basic_finstance(outputFile, modelPath, designLevel, language, parameters);
}

} // namespace Plg
