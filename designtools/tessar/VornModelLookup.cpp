#include "designtools/tessar/ModelLookup.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <vector>

namespace dt {

namespace {

// A buffer that holds the texts of most models, so that one script run gives the text.
constexpr std::size_t kFirstTextBuffer = 1 << 16;

// One model text from one script run, or two when the text is longer than the first buffer:
// the library's result code.
int modelText(int method, const std::string &modelPath, int level, const std::string &parameters,
              std::string &text) {
    std::vector<char> buffer(kFirstTextBuffer);
    int result = vorn_common_exec_method(buffer.data(), static_cast<int>(buffer.size()),
                                         modelPath.c_str(), level, 0, parameters.c_str(), method);
    if (result == VORN_E_BUFFER_SIZE) {
        int size = 0;
        result = vorn_basic_get_size_of_object(&size, method, modelPath.c_str(), level, 0,
                                               parameters.c_str());
        if (result == 0) {
            buffer.assign(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
            result = vorn_common_exec_method(buffer.data(), static_cast<int>(buffer.size()),
                                             modelPath.c_str(), level, 0, parameters.c_str(),
                                             method);
        }
    }
    if (result == 0)
        text = buffer.data();
    return result;
}

} // namespace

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

ModelTexts VornModelLookup::modelTexts(const std::string &modelPath, int level,
                                       const std::string &parameters) {
    ModelTexts texts;
    texts.result = modelText(VORN_METHOD_PORTINFO, modelPath, level, parameters, texts.ports);
    if (texts.result == 0)
        texts.result =
            modelText(VORN_METHOD_FUNCTION_CONV, modelPath, level, parameters, texts.functions);
    return texts;
}

} // namespace dt
