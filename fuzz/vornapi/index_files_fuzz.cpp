// The structure, cell and language files: the input is written as all three, then the model
// search, the model listing and the language and cell-library listings read them. The readers
// of the structure must agree: every model the listing gives is found by its name, each path
// found for a name is one the listing gives, and the search answers with one of those paths.
// The index a process keeps of the structure file must answer as the walks over its text.
// The names the language and cell listings give, entered one by one into an empty file of that
// kind, must list again as they were.
#include "fuzz/vornapi/fuzz_support.h"
#include "vornapi/model_search.h"
#include "vornapi/structure_index.h"
#include "vornapi/vornapi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Enough models to see a disagreement; each costs a read of the structure file per name.
constexpr std::size_t kModelsChecked = 8;
// Each name entered rewrites the file.
constexpr std::size_t kNamesEntered = 16;

int keepGoing(const char *, void *) { return 1; }
int keepGoingPath(const char *, const char *, void *) { return 1; }

int collect(const char *text, void *user) {
    static_cast<std::vector<std::string> *>(user)->push_back(text);
    return 1;
}
int collectPath(const char *, const char *path, void *user) { return collect(path, user); }

[[noreturn]] void fault(const std::string &what, const uint8_t *data, size_t size) {
    std::fprintf(stderr, "%s\n--- input ---\n%s\n", what.c_str(),
                 std::string(reinterpret_cast<const char *>(data), size).c_str());
    std::abort();
}

// The readers hand names out as C strings, so the check holds for texts without a NUL byte.
void checkStructureReaders(const uint8_t *data, size_t size) {
    std::vector<std::string> models;
    if (std::memchr(data, '\0', size) || vorn_basic_list_models(collect, &models) != VORN_OK)
        return;
    const std::unordered_set<std::string> listed(models.begin(), models.end());
    for (std::size_t i = 0; i < models.size() && i < kModelsChecked; ++i) {
        // LIBRARY/CLASS/MODEL, where each part may hold a "/": the name is one of the tails.
        const std::string &model = models[i];
        bool found = false;
        for (std::size_t slash = model.find('/'); slash != std::string::npos && !found;
             slash = model.find('/', slash + 1)) {
            const std::string name = model.substr(slash + 1);
            std::vector<std::string> paths;
            if (vorn_basic_list_model_path(collectPath, name.c_str(), &paths) != VORN_OK)
                continue;
            for (const std::string &path : paths)
                if (listed.count(path) == 0)
                    fault("a path found for " + name + " is not listed: " + path, data, size);
            found = std::find(paths.begin(), paths.end(), model) != paths.end();
            if (!found)
                continue;
            char *searched = nullptr;
            if (vorn_basic_search(&searched, name.c_str()) != VORN_OK)
                fault("the search does not find the listed " + model, data, size);
            const std::string answer = searched;
            std::free(searched);
            if (answer.rfind("$VORNROOT/", 0) != 0 ||
                std::find(paths.begin(), paths.end(), answer.substr(10)) == paths.end())
                fault("the search answers " + answer + " for " + name, data, size);
        }
        if (!found)
            fault("the listed " + model + " is not found by its name", data, size);
    }
}

std::vector<std::string> lines(const vornapi::NodeList &list) {
    std::vector<std::string> out;
    for (const vorn_node *p = list.head(); p; p = p->next)
        out.emplace_back(p->text);
    return out;
}

// The index a process keeps of the structure file answers as the walks over the text: the
// listing, and each name's paths as the first lookup of a fresh index (through the models) and
// as a later one (through its table of names). It is made exactly when the walk meets no broken
// tag.
void checkIndexAgainstWalks(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const vornapi::TextRange range{text.data(), text.data() + text.size()};
    vornapi::NodeList walked;
    const int listed = vornapi::modelList(range, &walked);
    std::unique_ptr<vornapi::StructureIndex> index = vornapi::StructureIndex::build(range);
    if ((index != nullptr) != (listed == VORN_OK))
        fault("the index is made for a walk that gives " + std::to_string(listed), data, size);
    if (!index)
        return;
    vornapi::NodeList indexed;
    if (index->models(&indexed) != VORN_OK || lines(indexed) != lines(walked))
        fault("the index lists the models differently", data, size);
    std::vector<std::string> names{"alu32", "adder"};
    for (const std::string &path : lines(walked))
        if (names.size() < kModelsChecked + 2)
            names.push_back(path.substr(path.rfind('/') + 1));
    for (const std::string &name : names) {
        vornapi::NodeList expected;
        if (vornapi::modelPathList(range, name, false, &expected) != VORN_OK)
            fault("the walk for " + name + " fails where the listing did not", data, size);
        const std::unique_ptr<vornapi::StructureIndex> fresh =
            vornapi::StructureIndex::build(range);
        for (int lookup = 0; lookup < 2; ++lookup) {
            vornapi::NodeList got;
            if (fresh->modelPaths(name, false, &got) != VORN_OK || lines(got) != lines(expected))
                fault("the index finds " + name + " elsewhere at lookup " + std::to_string(lookup),
                      data, size);
        }
    }
}

struct NameFile {
    const char *file;
    const char *root;
    int (*list)(int (*)(const char *, void *), void *);
    int (*entry)(const char *);
    int exists;
};

const NameFile kNameFiles[] = {
    {"vornlang", "VORN_LANG", vorn_basic_list_design_langs, vorn_basic_entry_design_lang,
     VORN_E_LANG_EXISTS},
    {"vorncell", "VORN_CELL", vorn_basic_list_celllibraries, vorn_basic_entry_celllibrary,
     VORN_E_CELL_EXISTS},
};

// A name listed twice is entered once; one that would break the file's tags (a blank at either
// end, a control byte, "<", ">" or a quote) is never entered.
void checkNamesEnteredAgain(const NameFile &kind, const uint8_t *data, size_t size) {
    std::vector<std::string> names;
    if (std::memchr(data, '\0', size) || kind.list(collect, &names) != VORN_OK ||
        names.size() > kNamesEntered)
        return;
    const std::string root(kind.root);
    vornfuzz::writeScratch(kind.file, "<" + root + ">\n</" + root + ">\n");
    std::vector<std::string> entered;
    std::unordered_set<std::string> known;
    for (const std::string &name : names) {
        const int rc = kind.entry(name.c_str());
        if (rc == VORN_E_BROKEN_TAGS)
            continue;
        if (rc == kind.exists && known.count(name))
            continue;
        if (rc != VORN_OK)
            fault(std::string(kind.file) + ": entering the listed " + name + " gives " +
                      std::to_string(rc),
                  data, size);
        entered.push_back(name);
        known.insert(name);
    }
    std::vector<std::string> again;
    if (kind.list(collect, &again) != VORN_OK || again != entered)
        fault(std::string(kind.file) + ": the names entered again list differently", data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (const char *name : {"vorndbstruct", "vorncell", "vornlang"})
        vornfuzz::writeScratch(name, data, size);
    char *path = nullptr;
    if (vorn_basic_search(&path, "alu32") == 0)
        std::free(path);
    vorn_basic_list_models(keepGoing, nullptr);
    vorn_basic_list_model_path(keepGoingPath, "adder", nullptr);
    vorn_basic_list_design_langs(keepGoing, nullptr);
    vorn_basic_list_celllibraries(keepGoing, nullptr);
    checkStructureReaders(data, size);
    if (!std::memchr(data, '\0', size))
        checkIndexAgainstWalks(data, size);
    for (const NameFile &kind : kNameFiles)
        checkNamesEnteredAgain(kind, data, size);
    return 0;
}
