// A model database that keeps every answer of the one it wraps: the database's scripts run
// once per model and parameter string rather than once per input. Instances are not written.
#ifndef ORVANE_FUZZ_GENERATOR_CACHED_MODEL_DATABASE_H
#define ORVANE_FUZZ_GENERATOR_CACHED_MODEL_DATABASE_H

#include "generator/core/ModelDatabase.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace plgfuzz {

// Answers model queries from two maps and asks the wrapped database only on a miss. Searches are
// kept by model name; sizes and texts share one entry per method, path, level and parameters, so
// asking for a size also fetches the text that a later copy hands out. Error codes are kept like
// answers, so a model that failed once fails the same way again. Level conversion and the default
// language pass straight through, and writeInstance reports success without doing anything.
class CachedModelDatabase : public Plg::ModelDatabase {
public:
    explicit CachedModelDatabase(Plg::ModelDatabase &db) : db_(db) {}

    int search(const Plg::String &modelName, Plg::String &modelPath) override {
        auto [it, added] = searches_.try_emplace(modelName.c_str());
        if (added)
            it->second.code = db_.search(modelName, it->second.path);
        modelPath = it->second.path;
        return it->second.code;
    }
    int convertDesignLevel(const Plg::String &designLevel, int &level) override {
        return db_.convertDesignLevel(designLevel, level);
    }
    int sizeOfObject(int method, const Plg::String &modelPath, int level,
                     const Plg::String &parameters, int &size) override {
        const Text &text = lookup(method, modelPath, level, parameters);
        // One more than the kept text for its closing zero: "abc" gives 4, an empty text 1.
        size = static_cast<int>(text.text.size()) + 1;
        return text.code;
    }
    int portInfo(char *buffer, int size, const Plg::String &modelPath, int level,
                 const Plg::String &parameters) override {
        return copy(lookup(Plg::VORN_METHOD_PORTINFO, modelPath, level, parameters), buffer, size);
    }
    int functionConv(char *buffer, int size, const Plg::String &modelPath, int level,
                     const Plg::String &parameters) override {
        return copy(lookup(Plg::VORN_METHOD_FUNCTION_CONV, modelPath, level, parameters), buffer,
                    size);
    }
    void setDefaultLanguage(const char *language) override { db_.setDefaultLanguage(language); }
    int writeInstance(const char *, const Plg::String &, int, int, const Plg::String &) override {
        return 0;
    }

private:
    struct Found {
        int code = 0;
        Plg::String path;
    };
    // The code is the size query's when that failed, else the text query's.
    struct Text {
        int code = 0;
        std::string text;
    };
    using Key = std::tuple<int, std::string, int, std::string>;

    const Text &lookup(int method, const Plg::String &modelPath, int level,
                       const Plg::String &parameters) {
        // The method is part of the key because one model has a port text and a function text
        // under the same path, level and parameters.
        auto [it, added] =
            texts_.try_emplace(Key{method, modelPath.c_str(), level, parameters.c_str()});
        if (!added)
            return it->second;
        Text &text = it->second;
        int size = 0;
        text.code = db_.sizeOfObject(method, modelPath, level, parameters, size);
        // With no size there is nothing to fetch: the entry stays with an empty text and the code
        // just stored.
        if (text.code != 0 || size <= 0)
            return text;
        std::string buffer(static_cast<size_t>(size), '\0');
        text.code = method == Plg::VORN_METHOD_PORTINFO
                        ? db_.portInfo(buffer.data(), size, modelPath, level, parameters)
                        : db_.functionConv(buffer.data(), size, modelPath, level, parameters);
        // Taken as a C string, so the closing zero and any padding after it are dropped; a 10 byte
        // buffer holding "abc" keeps 3 characters.
        text.text = buffer.c_str();
        return text;
    }
    static int copy(const Text &text, char *buffer, int size) {
        if (text.code != 0)
            return text.code;
        // The closing zero needs room too: a text of 3 characters is refused for a size of 3 and
        // copied for 4. A refused buffer is left untouched.
        if (size <= static_cast<int>(text.text.size()))
            return 22;
        std::memcpy(buffer, text.text.c_str(), text.text.size() + 1);
        return 0;
    }

    // Held by reference, so the wrapped database must outlive this object.
    Plg::ModelDatabase &db_;
    std::map<std::string, Found> searches_;
    // Map entries stay in place when others are added, so the references lookup returns stay
    // valid.
    std::map<Key, Text> texts_;
};

// Points the model database library at the bundled example database.
inline void useExampleDatabase(const char *sourceDir) {
    setenv("VORNROOT", (std::string(sourceDir) + "/examples/vorndb").c_str(), 1);
    // setenv expands nothing, so the value holds $VORNROOT as written. The last argument, 1,
    // replaces a value the environment already has.
    setenv("VORN_SEARCH_PATH", "$VORNROOT/risc32", 1);
    setenv("VORN_EST_DEFAULT_LIBRARY", "vorn_generic", 1);
}

} // namespace plgfuzz

#endif
