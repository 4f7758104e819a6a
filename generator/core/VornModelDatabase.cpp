// The program's model database: each operation forwards to the model database library.
//
// A description may use the same model at the same level with the same parameters many times,
// and every text and instance of the library runs a model script. Within one run the answers
// of the model texts, the model search and the instances are therefore kept by their arguments
// and reused: each distinct (model, design level, language, parameter string) runs its scripts
// once. Only successful answers are kept, so a failing query fails again as it did.
#include "generator/core/ModelDatabase.h"

#include "common/file_handle.h"
#include "vornapi/vornapi.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Plg {

namespace {

constexpr int kNotEntryModel = 3;
// The buffer a model text is first read into; a longer text is sized and read again.
constexpr std::size_t kFirstTextBuffer = 64 * 1024;

// One key of the arguments of a query; the parts are kept apart by a character no part holds.
std::string queryKey(std::initializer_list<std::string> parts) {
    std::string key;
    for (const std::string &part : parts) {
        key += part;
        key += '\0';
    }
    return key;
}

class VornModelDatabase : public ModelDatabase {
public:
    int search(const String &modelName, String &modelPath) override {
        const std::string key = modelName.c_str();
        if (const auto found = paths_.find(key); found != paths_.end()) {
            modelPath = found->second.c_str();
            return 0;
        }
        char *path = nullptr;
        const int rc = vorn_basic_search(&path, modelName.c_str());
        if (rc == 0 && path) {
            modelPath = path;
            paths_.emplace(key, path);
        }
        std::free(path);
        return rc == 0 && !path ? kNotEntryModel : rc;
    }
    int convertDesignLevel(const String &designLevel, int &level) override {
        return vorn_basic_convert_design_level_str(&level, designLevel.c_str());
    }
    int sizeOfObject(int method, const String &modelPath, int level, const String &parameters,
                     int &size) override {
        if (method != VORN_METHOD_PORTINFO && method != VORN_METHOD_FUNCTION_CONV)
            return vorn_basic_get_size_of_object(&size, method, modelPath.c_str(), level, 0,
                                                 parameters.c_str());
        const std::string *text = nullptr;
        if (const int rc = modelText(method, modelPath, level, parameters, text))
            return rc;
        size = int(text->size() + 1);
        return 0;
    }
    int portInfo(char *buffer, int size, const String &modelPath, int level,
                 const String &parameters) override {
        return copyModelText(VORN_METHOD_PORTINFO, buffer, size, modelPath, level, parameters);
    }
    int functionConv(char *buffer, int size, const String &modelPath, int level,
                     const String &parameters) override {
        return copyModelText(VORN_METHOD_FUNCTION_CONV, buffer, size, modelPath, level,
                             parameters);
    }
    void setDefaultLanguage(const char *language) override {
        defaultLanguage_ = language;
        setenv("VORN_DS_DEFAULT_LANG", language, 1);
    }
    int writeInstance(const char *outputFile, const String &modelPath, int level, int language,
                      const String &parameters) override {
        const std::string key =
            queryKey({modelPath.c_str(), std::to_string(level), std::to_string(language),
                      parameters.c_str(), defaultLanguage_});
        if (const auto found = instances_.find(key); found != instances_.end()) {
            orvane::FileHandle file = orvane::FileHandle::open(outputFile, "w");
            if (!file)
                return VORN_E_CANT_WRITE;
            const bool written = file.write(found->second);
            return file.close() && written ? 0 : VORN_E_CANT_WRITE;
        }
        const int rc = vorn_basic_finstance(outputFile, modelPath.c_str(), level, language,
                                            parameters.c_str());
        std::string text;
        if (rc == 0 && orvane::readWholeFile(outputFile, text) == orvane::ReadStatus::Ok)
            instances_.emplace(key, std::move(text));
        return rc;
    }

    std::vector<std::string> modelPathsFound() const override {
        std::set<std::string> found;
        for (const auto &entry : paths_)
            found.insert(entry.second);
        return std::vector<std::string>(found.begin(), found.end());
    }

private:
    // The text of a model method (language 0), from one script run per distinct query.
    int modelText(int method, const String &modelPath, int level, const String &parameters,
                  const std::string *&text) {
        const std::string key = queryKey(
            {std::to_string(method), modelPath.c_str(), std::to_string(level), parameters.c_str(),
             defaultLanguage_});
        if (const auto found = texts_.find(key); found != texts_.end()) {
            text = &found->second;
            return 0;
        }
        std::vector<char> buffer(kFirstTextBuffer);
        int rc = vorn_common_exec_method(buffer.data(), int(buffer.size()), modelPath.c_str(),
                                         level, 0, parameters.c_str(), method);
        if (rc == VORN_E_BUFFER_SIZE) {
            int size = 0;
            rc = vorn_basic_get_size_of_object(&size, method, modelPath.c_str(), level, 0,
                                               parameters.c_str());
            if (rc == 0) {
                buffer.assign(std::size_t(size > 0 ? size : 1), '\0');
                rc = vorn_common_exec_method(buffer.data(), int(buffer.size()),
                                             modelPath.c_str(), level, 0, parameters.c_str(),
                                             method);
            }
        }
        if (rc != 0)
            return rc;
        text = &texts_.emplace(key, std::string(buffer.data())).first->second;
        return 0;
    }

    int copyModelText(int method, char *buffer, int size, const String &modelPath, int level,
                      const String &parameters) {
        const std::string *text = nullptr;
        if (const int rc = modelText(method, modelPath, level, parameters, text))
            return rc;
        if (!buffer || size <= 0 || std::size_t(size) <= text->size())
            return VORN_E_BUFFER_SIZE;
        std::memcpy(buffer, text->c_str(), text->size() + 1);
        return 0;
    }

    std::string defaultLanguage_;
    std::unordered_map<std::string, std::string> paths_;     // model name: model path
    std::unordered_map<std::string, std::string> texts_;     // model text query: text
    std::unordered_map<std::string, std::string> instances_; // instance query: file text
};

} // namespace

ModelDatabase &defaultModelDatabase() {
    static VornModelDatabase database;
    return database;
}

} // namespace Plg
