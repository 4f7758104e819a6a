// The processor description language with its semantic checks, on the bundled model database.
// Each model text the database gives is kept, so the database's scripts run once per model
// and parameter string rather than once per input.
#include "generator/core/DescriptionTables.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/SemanticChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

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
    struct Text {
        int code = 0;
        std::string text;
    };
    using Key = std::tuple<int, std::string, int, std::string>;

    const Text &lookup(int method, const Plg::String &modelPath, int level,
                       const Plg::String &parameters) {
        auto [it, added] =
            texts_.try_emplace(Key{method, modelPath.c_str(), level, parameters.c_str()});
        if (!added)
            return it->second;
        Text &text = it->second;
        int size = 0;
        text.code = db_.sizeOfObject(method, modelPath, level, parameters, size);
        if (text.code != 0 || size <= 0)
            return text;
        std::string buffer(static_cast<size_t>(size), '\0');
        text.code = method == Plg::VORN_METHOD_PORTINFO
                        ? db_.portInfo(buffer.data(), size, modelPath, level, parameters)
                        : db_.functionConv(buffer.data(), size, modelPath, level, parameters);
        text.text = buffer.c_str();
        return text;
    }
    static int copy(const Text &text, char *buffer, int size) {
        if (text.code != 0)
            return text.code;
        if (size <= static_cast<int>(text.text.size()))
            return 22;
        std::memcpy(buffer, text.text.c_str(), text.text.size() + 1);
        return 0;
    }

    Plg::ModelDatabase &db_;
    std::map<std::string, Found> searches_;
    std::map<Key, Text> texts_;
};

// The input file, named after the process and removed when it ends.
struct ScratchFile {
    std::string path;
    ScratchFile() {
        const char *tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/plgfuzz_desc_" +
               std::to_string(static_cast<long>(::getpid())) + ".pd";
    }
    ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string &scratchFile() {
    static const ScratchFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("VORNROOT", ORVANE_SOURCE_DIR "/examples/vorndb", 1);
    setenv("VORN_SEARCH_PATH", "$VORNROOT/risc32", 1);
    setenv("VORN_EST_DEFAULT_LIBRARY", "vorn_generic", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static CachedModelDatabase db(Plg::defaultModelDatabase());
    std::FILE *fp = std::fopen(scratchFile().c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    Plg::optionTable.clear();
    Plg::optionTable.insert(Plg::OPT_MODEL_TYPE, "syn");
    Plg::optionTable.insert(Plg::OPT_PROC_DESC_FILE, scratchFile().c_str());
    Plg::parameterTable.clear();
    Plg::parameterTable.insert(Plg::PARAM_NUM_DELAYED_SLOTS, "1");
    Plg::parameterTable.insert(Plg::PARAM_INSTRUCTION_WIDTH, "32");
    Plg::clearDescriptionModel();
    for (Plg::String &argument : Plg::errorArguments)
        argument.clear();
    Plg::errorCode = 0;
    Plg::errorLine = 0;
    Plg::inInterruptBehavior = false;
    // The run's messages are kept in memory and dropped with the input.
    std::ostringstream messages;
    Plg::Diagnostics diagnostics(messages, messages);
    try {
        if (Plg::parseProcessorDescription(db, diagnostics) == 0)
            Plg::runSemanticChecks(diagnostics);
    } catch (const Plg::RunTimeError &) {
        // Fatal errors end a run through the driver; here they end the input.
    }
    return 0;
}
