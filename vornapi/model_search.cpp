/*
 * Answers where a model lives in the database and which models exist, reading only the structure
 * file. Class and model walks, or the structure index when the text has one, yield
 * library/class/model paths in a NodeList. The search then tries the VORN_SEARCH_PATH elements
 * against those paths, while the listing calls pass them to a callback. The lists hold their own
 * copies of the text, so the structure file is closed before the paths are matched or handed out.
 */
#include "vornapi/model_search.h"

#include "vornapi/c_string.h"
#include "vornapi/guarded_call.h"
#include "vornapi/model_file.h"
#include "vornapi/path_expand.h"
#include "vornapi/structure_index.h"
#include "vornapi/structure_walk.h"
#include "vornapi/tables.h"

#include <cstdio>
#include <optional>
#include <strings.h>

namespace vornapi {

namespace {

// Ends a model walk early from its callback; modelPathList turns it back into success, so it never
// reaches a caller as a result code.
constexpr int kStopWalk = -1;

} // namespace

int modelPathList(TextRange structure, std::string_view modelName, bool shortForm,
                  NodeList *paths) {
    return forEachClass(
        structure,
        [&](const std::string &library, const std::string &cls, const Element &element) -> int {
            bool found = false;
            const int rc = forEachModel(element, [&](std::string_view model) -> int {
                // Each call overwrites found, so the walk has to stop at the first match or the
                // next model would reset it.
                found = model == modelName;
                return found ? kStopWalk : VORN_OK;
            });
            // The private stop value counts as success here; other non-zero codes end the class
            // walk too.
            if (rc != VORN_OK && rc != kStopWalk)
                return rc;
            if (!found)
                return VORN_OK;
            // For library std, class gates and model and2 this gives std/gates/and2 in short form,
            // else $VORNROOT/std/gates/and2 with the variable left unexpanded.
            std::string path = shortForm ? std::string() : std::string("$VORNROOT/");
            path += library + "/" + cls + "/" + std::string(modelName);
            return paths->append(path);
        });
}

int modelList(TextRange structure, NodeList *paths) {
    return forEachClass(
        structure,
        [&](const std::string &library, const std::string &cls, const Element &element) -> int {
            const std::string prefix = library + "/" + cls + "/";
            return forEachModel(element, [&](std::string_view model) -> int {
                return paths->append(prefix + std::string(model));
            });
        });
}

// The result has one element more than the value has colons: "a::b" gives "a", "" and "b", and an
// empty value gives one empty element.
std::vector<std::string> splitSearchPath(std::string_view value) {
    std::vector<std::string> elements;
    for (;;) {
        const size_t colon = value.find(':');
        elements.emplace_back(value.substr(0, colon));
        if (colon == std::string_view::npos)
            return elements;
        value.remove_prefix(colon + 1);
    }
}

bool searchPathMatches(std::string_view element, std::string_view path) {
    const auto expandedElement = expandSearchName(element);
    const auto expandedPath = expandSearchName(path);
    if (!expandedElement || !expandedPath)
        return false;
    // Only as many bytes as the element has are compared, so /db/std matches /db/std/gates/and2. A
    // path shorter than the element compares unequal.
    return expandedPath->compare(0, expandedElement->size(), *expandedElement) == 0;
}

} // namespace vornapi

using namespace vornapi;

int vorn_local_search_path_strcmp(const char *element, const char *path) {
    if (!element || !path)
        return 1;
    return searchPathMatches(element, path) ? 0 : 1;
}

namespace {

// The paths of modelName from the index of the structure text, or from a walk of a text with
// broken tags (which then gives its 34 where the walk meets them).
int modelPaths(TextRange structure, std::string_view modelName, bool shortForm, NodeList *paths) {
    if (StructureIndex *index = structureIndexOf(structure))
        return index->modelPaths(modelName, shortForm, paths);
    return modelPathList(structure, modelName, shortForm, paths);
}

int models(TextRange structure, NodeList *paths) {
    if (StructureIndex *index = structureIndexOf(structure))
        return index->models(paths);
    return modelList(structure, paths);
}

// The search: search-path order first, structure-file order second.
int searchModel(const char *model_name, std::string *result) {
    OpenFile structure;
    if (const int rc = structure.open(DbFile::Struct, VORN_MODE_READ))
        return rc;
    const char *searchPath = envValue("VORN_SEARCH_PATH");
    // Checked after the open, so a structure file that cannot be opened is reported ahead of an
    // unset variable.
    if (!searchPath)
        return VORN_E_NO_ENV;
    const std::vector<std::string> elements = splitSearchPath(searchPath);
    NodeList paths;
    if (const int rc = modelPaths(structure.range(), model_name, false, &paths))
        return rc;
    // The range belongs to the open file, so the paths must be collected before this close; a
    // failed close discards them.
    if (const int rc = structure.close())
        return rc;

    // Each path is expanded once here instead of once per search element. The pointers borrow the
    // text of the nodes in paths, which must stay alive and unchanged during the matching.
    std::vector<std::pair<const char *, std::optional<std::string>>> expanded;
    for (const vorn_node *p = paths.head(); p; p = p->next)
        expanded.emplace_back(p->text, expandSearchName(p->text));
    // The elements form the outer loop, so an earlier element wins over an earlier path. With
    // elements /a:/b and paths /b/x/m, /a/y/m, the result is /a/y/m.
    for (const std::string &element : elements) {
        const auto prefix = expandSearchName(element);
        if (!prefix)
            continue;
        for (const auto &[path, full] : expanded) {
            // The unexpanded path is returned; the expanded form serves only for the comparison.
            if (full && full->compare(0, prefix->size(), *prefix) == 0) {
                *result = path;
                return VORN_OK;
            }
        }
    }
    return VORN_E_NO_MODEL;
}

// Builds a list from the structure file, which is closed before any callback runs.
template <class Build> int structureList(NodeList *paths, Build build) {
    OpenFile structure;
    if (const int rc = structure.open(DbFile::Struct, VORN_MODE_READ))
        return rc;
    if (const int rc = build(structure.range(), paths))
        return rc;
    if (const int rc = structure.close())
        return rc;
    // An empty list is an error for both listing calls, whether the name is unknown or the
    // structure file has no models.
    return paths->empty() ? VORN_E_NO_MODEL : VORN_OK;
}

} // namespace

extern "C" {

VORNAPI_EXPORT int vorn_basic_search(char **model_path, const char *model_name) {
    return guardedCall([&]() -> int {
        if (!model_name)
            return VORN_E_NO_MODEL;
        std::string found;
        if (const int rc = searchModel(model_name, &found))
            return rc;
        // The caller receives a heap copy and owns it; *model_path is written only on success.
        char *copy = dupString(found);
        if (!copy)
            return VORN_E_MEMORY;
        if (!model_path) {
            std::free(copy);
            return VORN_E_MEMORY;
        }
        *model_path = copy;
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_list_model_path(int (*proc)(const char *model_name, const char *path,
                                                          void *user),
                                              const char *model_name, void *user) {
    return guardedCall([&]() -> int {
        if (!model_name)
            return VORN_E_NO_MODEL;
        NodeList paths;
        const int rc = structureList(&paths, [&](TextRange text, NodeList *out) -> int {
            return modelPaths(text, model_name, true, out);
        });
        if (rc != VORN_OK)
            return rc;
        // A callback that returns 0 ends the listing early, and the call still succeeds. With a
        // null proc the list is still built, so its errors are reported.
        for (const vorn_node *p = paths.head(); p && proc; p = p->next)
            if (!proc(model_name, p->text, user))
                break;
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_list_model_path_proc(const char *, const char *path, void *) {
    std::printf("vorn_basic_list_model_path_proc : path = %s\n", path ? path : "");
    return 1;
}

VORNAPI_EXPORT int vorn_basic_list_models(int (*proc)(const char *path, void *user), void *user) {
    return guardedCall([&]() -> int {
        NodeList paths;
        const int rc = structureList(&paths, models);
        if (rc != VORN_OK)
            return rc;
        for (const vorn_node *p = paths.head(); p && proc; p = p->next)
            if (!proc(p->text, user))
                break;
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_list_models_proc(const char *path, void *) {
    std::printf("vorn_basic_list_models_proc : %s\n", path ? path : "");
    return 1;
}

VORNAPI_EXPORT int vorn_basic_convert_design_level_str(int *level, const char *name) {
    if (!name)
        return VORN_E_NO_DESIGN_LEVEL;
    // Starts at 1, so the name of entry 0 is not accepted. Case is ignored, and *level keeps its
    // value when nothing matches.
    for (int code = 1; code < kDesignLevelCount; ++code) {
        if (strcasecmp(name, designLevelName(code)) == 0) {
            if (level)
                *level = code;
            return VORN_OK;
        }
    }
    return VORN_E_NO_DESIGN_LEVEL;
}

} // extern "C"
