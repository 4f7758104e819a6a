// Any bytes as a design file through tessar, on the bundled model database: what tessar writes
// from a design it accepts is read back by the generator's readers, the architecture parameters
// by its parameter reader and the description by its description reader; the same description
// without its behaviour texts must read without any error (see readBack). A keyword taken out
// of an item that other items follow is missing from the design as it is from the last item
// (see requireKeywordsInTheirItem). The model database's answers are kept across inputs on
// both sides.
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

// Where a keyword is looked for: an item of the design that other items follow.
enum class Item {
    Section,     // the section item itself, among the root's items
    FirstOfList, // the first item of the section's list
    FirstOfSet,  // the first item of the list of the section's first item
};

struct KeywordCase {
    const char *section;
    Item item;
    const char *keyword;
    const char *message;
    bool fatal; // the message ends the conversion; else it is one more report on its way
};

const KeywordCase kKeywordCases[] = {
    {"Port_declaration", Item::Section, "entity_name",
     "RWUTIL entity: cannot find keyword entity_name\n", false},
    {"Instruction_type", Item::Section, "type",
     "RWUTIL instruction_type: cannot find keyword type\n", true},
    {"Instruction", Item::FirstOfSet, "type",
     "Structure Error: Item of instruction type is missing!\n ", true},
    {"Resource", Item::FirstOfList, "class", "RWUTIL resources: cannot find keyword class\n", true},
    {"Resource", Item::FirstOfList, "classpath",
     "RWUTIL resources: cannot find keyword classpath\n", false},
    {"Exception", Item::FirstOfList, "Cycles", "Interrupt Cycle doesn't exist \n", false},
    {"Exception", Item::FirstOfList, "MOD", "Interrupt MOD doesn't exist \n", false},
};

// The first cell of that name below the item, in preorder; the oracle's own search, so that it
// does not lean on the search it checks.
dt::rw_cell *findBelow(dt::rw_cell *item, const std::string &name) {
    for (dt::rw_cell *cell = item->child; cell; cell = cell->next) {
        if (cell->name == name)
            return cell;
        if (dt::rw_cell *found = findBelow(cell, name))
            return found;
    }
    return nullptr;
}

// The item the conversion reads: it finds a section as it finds a keyword, the root itself when
// the root bears the name, else the first in preorder, which may lie within an earlier section.
dt::rw_cell *findItem(dt::rw_cell *root, const KeywordCase &c) {
    if (!root)
        return nullptr;
    dt::rw_cell *section = root->name == c.section ? root : findBelow(root, c.section);
    if (!section || c.item == Item::Section)
        return section;
    dt::rw_cell *list = c.item == Item::FirstOfList ? section : section->child;
    return list ? list->child : nullptr;
}

std::size_t occurrences(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The conversion's reports and the message that ended it, if any.
struct Conversion {
    std::string reports;
    std::string error;
};

Conversion convert(const dt::rw_cell *root) {
    Conversion result;
    std::ostringstream err;
    try {
        dt::rw_convert_design(root, err);
    } catch (const orvane::ToolError &error) {
        result.error = error.what();
    }
    result.reports = err.str();
    return result;
}

// Each keyword of the table renamed in an item that other items follow, where the item holds
// it once: the conversion misses it there and says so, as for the last item, whatever the
// later items hold.
void requireKeywordsInTheirItem(const std::string &designPath) {
    for (const KeywordCase &c : kKeywordCases) {
        std::ostringstream out, err;
        dt::DesignTree tree = dt::rw_read_design_file(designPath, out, err);
        dt::rw_cell *item = findItem(tree.root(), c);
        if (!item || !item->next)
            continue;
        dt::rw_cell *keyword = findBelow(item, c.keyword);
        if (!keyword || item->name == c.keyword)
            continue;
        const Conversion before = convert(tree.root());
        keyword->name += "_";
        if (findBelow(item, c.keyword))
            continue;
        const Conversion after = convert(tree.root());
        const bool reported =
            c.fatal ? after.error == c.message
                    : after.error.empty() && occurrences(after.reports, c.message) ==
                                                 occurrences(before.reports, c.message) + 1;
        if (!reported)
            fault(std::string("keyword ") + c.keyword + " taken out of an item of " + c.section +
                      " that others follow is not reported as missing:",
                  after.reports + after.error);
    }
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
    requireKeywordsInTheirItem(design);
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
