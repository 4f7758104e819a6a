#include "designtools/tessar/ModelLookup.h"

#include "vornapi/vornapi.h"

#include <cstdlib>

namespace dt {

std::optional<std::string> VornModelLookup::search(const std::string &model) {
    char *path = nullptr;
    if (vorn_basic_search(&path, model.c_str()) != 0 || !path) {
        std::free(path);
        return std::nullopt;
    }
    std::string result(path);
    std::free(path);
    return result;
}

bool VornModelLookup::acceptsParameter(const std::string &modelPath, int level,
                                       const std::string &key, const std::string &value) {
    return vorn_basic_parameter(modelPath.c_str(), level, key.c_str(), value.c_str()) == 0;
}

} // namespace dt
