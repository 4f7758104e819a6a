#include "designtools/tessar/ModelLookup.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace dt {

namespace {

// A text the library allocated with malloc.
struct FreeText {
    void operator()(char *text) const { std::free(text); }
};

// The library's result, with memory it could not have thrown as any other failed allocation of
// the run: it is no answer about the design's models.
int unlessOutOfMemory(int result) {
    if (result == VORN_E_MEMORY)
        throw std::bad_alloc();
    return result;
}

// A buffer that holds the texts of most models, so that one script run gives the text.
constexpr std::size_t kFirstTextBuffer = 1 << 16;

// One model text from one script run, or two when the text is longer than the first buffer:
// the library's result code.
int modelText(int method, const std::string &modelPath, int level, const std::string &parameters,
              std::string &text) {
    std::vector<char> buffer(kFirstTextBuffer);
    int result = unlessOutOfMemory(
        vorn_common_exec_method(buffer.data(), static_cast<int>(buffer.size()), modelPath.c_str(),
                                level, 0, parameters.c_str(), method));
    if (result == VORN_E_BUFFER_SIZE) {
        int size = 0;
        result = unlessOutOfMemory(vorn_basic_get_size_of_object(&size, method, modelPath.c_str(),
                                                                 level, 0, parameters.c_str()));
        if (result == 0) {
            buffer.assign(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
            result = unlessOutOfMemory(
                vorn_common_exec_method(buffer.data(), static_cast<int>(buffer.size()),
                                        modelPath.c_str(), level, 0, parameters.c_str(), method));
        }
    }
    if (result == 0)
        text = buffer.data();
    return result;
}

} // namespace

std::optional<std::string> VornModelLookup::search(const std::string &model) {
    char *path = nullptr;
    const int result = vorn_basic_search(&path, model.c_str());
    // The library's copy is freed also when the run's own copy cannot be made.
    const std::unique_ptr<char, FreeText> found(path);
    if (unlessOutOfMemory(result) != 0 || !found)
        return std::nullopt;
    return std::string(found.get());
}

bool VornModelLookup::acceptsParameter(const std::string &modelPath, int level,
                                       const std::string &key, const std::string &value) {
    return unlessOutOfMemory(
               vorn_basic_parameter(modelPath.c_str(), level, key.c_str(), value.c_str())) == 0;
}

bool VornModelLookup::hasLevel(const std::string &modelPath, int level) {
    // The parameter question reads the level's block first: only a model without it answers
    // that the level is missing, whatever the key.
    return unlessOutOfMemory(vorn_basic_parameter(modelPath.c_str(), level, "", "")) !=
           VORN_E_NO_DESIGN_LEVEL;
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
