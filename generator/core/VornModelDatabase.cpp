// The program's model database: each operation forwards to the model database library.
#include "generator/core/ModelDatabase.h"

#include "vornapi/vornapi.h"

#include <cstdlib>

namespace Plg {

namespace {

constexpr int kNotEntryModel = 3;

class VornModelDatabase : public ModelDatabase {
public:
    int search(const String &modelName, String &modelPath) override {
        char *path = nullptr;
        const int rc = vorn_basic_search(&path, modelName.c_str());
        if (rc == 0 && path)
            modelPath = path;
        std::free(path);
        return rc == 0 && !path ? kNotEntryModel : rc;
    }
    int convertDesignLevel(const String &designLevel, int &level) override {
        return vorn_basic_convert_design_level_str(&level, designLevel.c_str());
    }
    int sizeOfObject(int method, const String &modelPath, int level, const String &parameters,
                     int &size) override {
        return vorn_basic_get_size_of_object(&size, method, modelPath.c_str(), level, 0,
                                             parameters.c_str());
    }
    int portInfo(char *buffer, int size, const String &modelPath, int level,
                 const String &parameters) override {
        return vorn_basic_portinfo(buffer, size, modelPath.c_str(), level, parameters.c_str());
    }
    int functionConv(char *buffer, int size, const String &modelPath, int level,
                     const String &parameters) override {
        return vorn_basic_function_conv(buffer, size, modelPath.c_str(), level,
                                        parameters.c_str());
    }
    void setDefaultLanguage(const char *language) override {
        setenv("VORN_DS_DEFAULT_LANG", language, 1);
    }
    int writeInstance(const char *outputFile, const String &modelPath, int level, int language,
                      const String &parameters) override {
        return vorn_basic_finstance(outputFile, modelPath.c_str(), level, language,
                                    parameters.c_str());
    }
};

} // namespace

ModelDatabase &defaultModelDatabase() {
    static VornModelDatabase database;
    return database;
}

} // namespace Plg
