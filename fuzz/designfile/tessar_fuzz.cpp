// Any bytes as a design file through tessar, on the bundled model database: what tessar writes
// from a design it accepts is read back by the generator's readers, the architecture parameters
// by its parameter reader and the description by its description reader; the same description
// without its behaviour texts must read without any error (see readBack). The model database's
// answers are kept across inputs on both sides.
#include "common/tool_error.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignReader.h"
#include "designtools/tessar/CachedModelLookup.h"
#include "designtools/tessar/DescriptionChecks.h"
#include "designtools/tessar/DescriptionWriter.h"
#include "designtools/tessar/Tessar.h"
#include "fuzz/generator/cached_model_database.h"
#include "fuzz/generator/scratch_folder.h"
#include "generator/core/ArchParamFile.h"
#include "generator/core/DescriptionTables.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/SemanticChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The design and tessar's two outputs.
const fs::path &scratch() {
    static const plgfuzz::ScratchFolder folder("tessarfuzz");
    return folder.root;
}

[[noreturn]] void fault(const std::string &what, const std::string &messages) {
    std::fprintf(stderr, "%s\n%s", what.c_str(), messages.c_str());
    std::abort();
}

// Everything in a description but its behaviour texts is tessar's own: the same design with
// every behaviour text left empty must read in the generator without any error, and its
// instructions must be told apart by their opcodes.
std::string withoutBehaviourTexts(const std::string &designPath, dt::ModelLookup &models) {
    std::ostringstream out, err;
    const dt::DesignTree tree = dt::rw_read_design_file(designPath, out, err);
    dt::rw_design design = dt::rw_convert_design(tree.root(), err);
    if (design.mot)
        for (dt::rw_mot &entry : *design.mot) {
            entry.text.reset();
            for (dt::rw_clock_step &step : entry.steps)
                step.description.reset();
        }
    if (design.exceptions)
        for (dt::rw_exception &exception : *design.exceptions) {
            exception.variable.reset();
            for (dt::rw_clock_step &step : exception.handler)
                step.description.reset();
        }
    std::ostringstream description;
    dt::DescriptionContext ctx{design, models, err};
    dt::write_description(description, "fuzz", ctx);
    dt::check_description(ctx);
    return description.str();
}

// The generator's readers on tessar's architecture parameters and on a description. With
// `strict`, the description must read without error; without, the description reader may refuse
// it with one of its messages (its behaviour texts are the generator's to judge), but must not
// fail otherwise.
void readBack(const std::string &archPath, const std::string &descriptionPath, bool strict) {
    static plgfuzz::CachedModelDatabase db(Plg::defaultModelDatabase());
    Plg::optionTable.clear();
    Plg::optionTable.insert(Plg::OPT_MODEL_TYPE, "syn");
    Plg::optionTable.insert(Plg::OPT_ARCH_PARAM_FILE, archPath.c_str());
    Plg::optionTable.insert(Plg::OPT_PROC_DESC_FILE, descriptionPath.c_str());
    Plg::parameterTable.clear();
    Plg::clearDescriptionModel();
    Plg::clearErrorState();
    std::ostringstream messages;
    Plg::Diagnostics diagnostics(messages, messages);
    if (const int code = Plg::readArchParamFile()) {
        Plg::reportError(static_cast<unsigned>(code), diagnostics);
        fault("the generator refuses tessar's architecture parameters:", messages.str());
    }
    int code = 0;
    try {
        code = Plg::parseProcessorDescription(db, diagnostics);
    } catch (const Plg::RunTimeError &error) {
        fault(std::string("reading tessar's description raised: ") + error.what(), messages.str());
    }
    if (!strict)
        return;
    if (code != 0) {
        Plg::reportError(static_cast<unsigned>(code), diagnostics);
        fault("the generator refuses tessar's description without its behaviour texts:",
              messages.str());
    }
    if (!Plg::checkOpcodes(Plg::InstrTable, diagnostics))
        fault("the generator cannot tell tessar's instructions apart:", messages.str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    plgfuzz::useExampleDatabase(ORVANE_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static dt::VornModelLookup database;
    static dt::CachedModelLookup models(database);
    const fs::path &root = scratch();
    const std::string design = (root / "fuzz.mod").string();
    const std::string archPath = (root / "arch.file").string();
    const std::string descriptionPath = (root / "fuzz.kdf").string();
    std::error_code ignored;
    fs::remove(archPath, ignored);
    fs::remove(descriptionPath, ignored);
    std::FILE *fp = std::fopen(design.c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    std::ostringstream out, err;
    const char *const argv[] = {"tessar", design.c_str()};
    if (dt::run_tessar(2, argv, out, err, models, archPath.c_str()) != 0)
        return 0;
    if (!fs::is_regular_file(archPath) || !fs::is_regular_file(descriptionPath))
        fault("tessar succeeded without writing both files", err.str());
    std::string description;
    try {
        description = withoutBehaviourTexts(design, models);
    } catch (const orvane::ToolError &error) {
        fault("tessar's writers refuse the design without its behaviour texts:", error.what());
    }
    const std::string blankPath = (root / "blank.kdf").string();
    std::FILE *blank = std::fopen(blankPath.c_str(), "wb");
    if (!blank)
        return 0;
    std::fwrite(description.data(), 1, description.size(), blank);
    std::fclose(blank);
    readBack(archPath, descriptionPath, false);
    readBack(archPath, blankPath, true);
    return 0;
}
