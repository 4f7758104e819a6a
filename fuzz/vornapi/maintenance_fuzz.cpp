// The library's maintenance calls on a fresh scratch database: a library, class and model
// entered, a design level made, one item entered from a file, read back, copied out, entered
// again, deleted, and the structure taken apart again.
//
// Input: byte 0 picks the item, byte 1 the design level (1 to 3) and, with its high bit, that
// the next three lines name the library, class and model; the rest is the item's text.
// What an entry accepted, every reader reads back trimmed; a refused entry leaves the files as
// they were; deleting what was entered leaves the structure file as it started.
#include "fuzz/generator/scratch_folder.h"
#include "fuzz/vornapi/fuzz_support.h"
#include "vornapi/tag_scanner.h"
#include "vornapi/vornapi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

namespace {

struct ItemCalls {
    int kind;
    int (*entry)(const char *, const char *, int);
    int (*remove)(const char *, int);
    int (*get)(const char *, const char *, int);
};

#define VORN_ITEM_CALLS(kind, item)                                                                \
    ItemCalls { kind, vorn_basic_entry_##item, vorn_basic_delete_##item, vorn_basic_get_##item }

const ItemCalls kItems[] = {
    VORN_ITEM_CALLS(VORN_ITEM_VERSION, version),
    VORN_ITEM_CALLS(VORN_ITEM_AUTHOR, author),
    VORN_ITEM_CALLS(VORN_ITEM_AFFILIATION, affiliation),
    VORN_ITEM_CALLS(VORN_ITEM_PARAMETER, param_info),
    VORN_ITEM_CALLS(VORN_ITEM_INSTANCE, instance),
    VORN_ITEM_CALLS(VORN_ITEM_TESTVECTOR_SCRIPT, testvector),
    VORN_ITEM_CALLS(VORN_ITEM_SYNTHESIS_SCRIPT, synthesis_script),
    VORN_ITEM_CALLS(VORN_ITEM_FUNCTION_DESCRIPTION, function_description),
    VORN_ITEM_CALLS(VORN_ITEM_FUNCTION_CONV, function_conv),
    VORN_ITEM_CALLS(VORN_ITEM_FUNCTION_PORT, portinfo),
    VORN_ITEM_CALLS(VORN_ITEM_ENTITY, entityinfo),
    VORN_ITEM_CALLS(VORN_ITEM_SHAPE, shape),
    VORN_ITEM_CALLS(VORN_ITEM_TIMING, timing),
    VORN_ITEM_CALLS(VORN_ITEM_POWER, power),
    VORN_ITEM_CALLS(VORN_ITEM_FUNCTION_CYCLE, function_cycle),
    VORN_ITEM_CALLS(VORN_ITEM_FUNCTION_POWER, function_power),
    VORN_ITEM_CALLS(VORN_ITEM_SHAPE_METHOD, shape_method),
    VORN_ITEM_CALLS(VORN_ITEM_TIMING_METHOD, timing_method),
    VORN_ITEM_CALLS(VORN_ITEM_POWER_METHOD, power_method),
    VORN_ITEM_CALLS(VORN_ITEM_FUNCTION_CYCLE_METHOD, function_cycle_method),
    VORN_ITEM_CALLS(VORN_ITEM_FUNCTION_POWER_METHOD, function_power_method),
};

#undef VORN_ITEM_CALLS

constexpr const char *kFreshStructure = "<VORN_Structure>\n</VORN_Structure>\n";

// The item's input and output files, apart from the database so that no name entered can
// meet them.
const std::filesystem::path &itemFolder() {
    static const plgfuzz::ScratchFolder folder("vornfuzz_items");
    return folder.root;
}

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "maintenance oracle: %s\n", what);
        std::abort();
    }
}

// The scratch root emptied and given empty structure, cell and language files.
void freshDatabase() {
    const std::string &root = vornfuzz::scratchRoot();
    for (const auto &entry : std::filesystem::directory_iterator(root))
        std::filesystem::remove_all(entry.path());
    vornfuzz::writeScratch("vorndbstruct", kFreshStructure);
    vornfuzz::writeScratch("vorncell", "<VORN_CELL>\n</VORN_CELL>\n");
    vornfuzz::writeScratch("vornlang", "<VORN_LANG>\n</VORN_LANG>\n");
}

// One item read through an open handle: the result code and the text.
std::pair<int, std::string> readItem(const std::string &model, int level, int kind) {
    int handle = -1;
    if (const int rc = vorn_basic_opendb(&handle, model.c_str(), VORN_MODE_READ))
        return {1000 + rc, ""};
    int lang = vorn_common_get_design_lang(std::getenv("VORN_DS_DEFAULT_LANG"));
    char *value = nullptr;
    const int rc = vorn_basic_readdb(&value, handle, level, kind, &lang);
    std::pair<int, std::string> result{rc, value ? value : ""};
    std::free(value);
    vorn_basic_closedb(handle);
    return result;
}

std::vector<std::string> listedModels() {
    std::vector<std::string> models;
    const int rc = vorn_basic_list_models(
        [](const char *path, void *user) {
            static_cast<std::vector<std::string> *>(user)->push_back(path);
            return 1;
        },
        &models);
    // A structure without models lists nothing and says so.
    check(rc == 0 || (rc == VORN_E_NO_MODEL && models.empty()),
          "the structure file cannot be listed");
    return models;
}

// The item entered, read, copied out, entered again and deleted.
void itemRoundTrip(const ItemCalls &item, const std::string &model, const std::string &modelFile,
                   int level, const std::string &text) {
    const std::string input = (itemFolder() / "item.txt").string();
    const std::string output = (itemFolder() / "item.out").string();
    std::ofstream(input, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    // Another item of the block, which neither the entry nor the delete may touch.
    const int other = item.kind == VORN_ITEM_VERSION ? VORN_ITEM_AUTHOR : VORN_ITEM_VERSION;
    const auto otherBefore = readItem(model, level, other);
    const std::string before = readText(modelFile);
    if (item.entry(input.c_str(), model.c_str(), level) != 0) {
        check(readText(modelFile) == before, "a refused entry changed the model file");
        return;
    }
    const std::string trimmed =
        text.empty() ? "" : std::string(vornapi::trimBlanks(&text.front(), &text.back()));
    const auto read = readItem(model, level, item.kind);
    // Blank content reads as empty or, for some kinds, as a missing item.
    check(read.first == 0 ? read.second == trimmed : trimmed.empty(),
          "the entered item reads back otherwise");
    check(readItem(model, level, other) == otherBefore, "an entry changed another item");
    const int copied = item.get(output.c_str(), model.c_str(), level);
    check(copied == read.first && (copied != 0 || readText(output) == trimmed),
          "the copied item differs from the one read");
    // Blank content counts as empty and takes a new entry; a filled item is never overwritten.
    const int again = item.entry(input.c_str(), model.c_str(), level);
    check(again == (trimmed.empty() ? 0 : VORN_E_ITEM_NOT_EMPTY), "a second entry answered wrong");
    check(item.remove(model.c_str(), level) == 0, "the entered item cannot be deleted");
    check(readItem(model, level, item.kind).first != 0, "the deleted item still reads");
    check(readItem(model, level, other) == otherBefore, "a delete changed another item");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const ItemCalls &item = kItems[data[0] % std::size(kItems)];
    const int level = data[1] % 3 + 1;
    std::string rest(reinterpret_cast<const char *>(data + 2), size - 2);
    std::string names[3] = {"core", "alu", "adder"};
    if (data[1] & 0x80) {
        for (std::string &name : names) {
            const size_t end = rest.find('\n');
            if (end == std::string::npos)
                return 0;
            name = rest.substr(0, end);
            rest.erase(0, end + 1);
            if (name.find('\0') != std::string::npos)
                return 0; // the calls take C strings
        }
    }
    freshDatabase();
    const std::string structure = vornfuzz::scratchRoot() + "/vorndbstruct";
    const std::string &library = names[0], &className = names[1], &modelName = names[2];
    if (vorn_basic_entry_library(library.c_str()) != 0 ||
        vorn_basic_entry_class(className.c_str(), library.c_str()) != 0 ||
        vorn_basic_entry_model(modelName.c_str(), library.c_str(), className.c_str()) != 0) {
        // Names the library refuses: whatever was entered before them goes out again.
        vorn_basic_delete_class(className.c_str(), library.c_str());
        vorn_basic_delete_library(library.c_str());
        check(readText(structure) == kFreshStructure, "refused names left entries behind");
        return 0;
    }
    const std::string listed = library + "/" + className + "/" + modelName;
    check(listedModels() == std::vector<std::string>{listed}, "the entered model is not listed");
    const std::string model = "$VORNROOT/" + listed;
    const std::string modelFile = vornfuzz::scratchRoot() + "/" + listed + ".vorn";
    check(vorn_basic_entry_design_level(level, model.c_str()) == 0,
          "a new model takes no design level");
    itemRoundTrip(item, model, modelFile, level, rest);
    check(vorn_basic_delete_model(modelName.c_str(), library.c_str(), className.c_str()) == 0 &&
              vorn_basic_delete_class(className.c_str(), library.c_str()) == 0 &&
              vorn_basic_delete_library(library.c_str()) == 0,
          "the entered structure cannot be deleted");
    check(readText(structure) == kFreshStructure && listedModels().empty(),
          "the structure file differs after the deletes");
    return 0;
}
