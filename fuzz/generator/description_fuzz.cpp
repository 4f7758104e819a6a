// The processor description language with its semantic checks, on the bundled model database.
// A user error ends the input; an internal error (a broken assumption of the readers or the
// checks) is a finding. Each model text the database gives is kept, so the database's scripts run
// once per model and parameter string rather than once per input.
#include "fuzz/generator/cached_model_database.h"
#include "generator/core/DescriptionTables.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/SemanticChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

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
    plgfuzz::useExampleDatabase(ORVANE_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static plgfuzz::CachedModelDatabase db(Plg::defaultModelDatabase());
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
    Plg::clearErrorState();
    // The run's messages are kept in memory and dropped with the input.
    std::ostringstream messages;
    Plg::Diagnostics diagnostics(messages, messages);
    try {
        if (Plg::parseProcessorDescription(db, diagnostics) == 0)
            Plg::runSemanticChecks(diagnostics);
    } catch (const Plg::InternalError &error) {
        std::fprintf(stderr, "internal error at %s(%d)\n", error.file(), error.line());
        std::abort();
    } catch (const Plg::RunTimeError &) {
        // Fatal errors end a run through the driver; here they end the input.
    }
    return 0;
}
