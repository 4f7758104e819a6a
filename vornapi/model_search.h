// The database layout seen through the structure file: model lists and the search path.
#ifndef VORNAPI_MODEL_SEARCH_H
#define VORNAPI_MODEL_SEARCH_H

#include "vornapi/finfo_table.h"
#include "vornapi/node_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace vornapi {

// The two walks of a structure-file text, each over the whole text on every call; the library's
// lookups answer from the text's StructureIndex (structure_index.h), which gives the same, and
// walk only a text with broken tags.

// The paths of every class that holds a model named modelName, in structure-file order:
// library/class/model when shortForm, else "$VORNROOT/library/class/model". A class counts
// once however often it lists the name. 0 (also for none), 34 broken tags, 21 memory.
int modelPathList(TextRange structure, std::string_view modelName, bool shortForm, NodeList *paths);

// Every model of the structure file as library/class/model, in file order.
int modelList(TextRange structure, NodeList *paths);

// The elements of a search-path value: every ":" separates, empty elements are kept.
std::vector<std::string> splitSearchPath(std::string_view value);

// true when the expanded element is a byte prefix of the expanded path. An element or path
// naming an unset variable matches nothing.
bool searchPathMatches(std::string_view element, std::string_view path);

} // namespace vornapi

// 0 when the search-path element matches the model path, 1 otherwise.
int vorn_local_search_path_strcmp(const char *element, const char *path);

#endif
