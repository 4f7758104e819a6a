// Reading model files: the blocks a model file is made of and the item kinds read from them.
// Every locator takes a scanner range (first, last) and reports the element it found.
#ifndef VORNAPI_MODEL_FILE_H
#define VORNAPI_MODEL_FILE_H

#include "vornapi/finfo_table.h"
#include "vornapi/tag_scanner.h"

#include <string>
#include <string_view>

namespace vornapi {

// Turns a scanner status into a result code: found 0, absent `missing`, syntax 34.
int scanResult(int status, int missing);

// The root element (tag id rootTag) of a whole file text; 34 when missing or broken.
int findRoot(TextRange text, int rootTag, Element *root);

// The <model> block whose first <design_level> equals the text of level.
// 4 when there is none (or level is outside the level table), 34 on broken tags or a block
// without <design_level>.
int findModelBlock(const char *begin, const char *end, int level, Element *block);

// The <design> whose first <design_lang> equals langName.
// 26 when there is none or a design lacks <design_lang>, 34 on broken tags.
int findDesign(const char *begin, const char *end, std::string_view langName, Element *design);

// The <library name="libName"> of estimation data; 1 when there is none, 34 on broken tags.
int findEstLibrary(const char *begin, const char *end, std::string_view libName, Element *library);

// The <est_type name="kindName">; 27 when there is none, 34 on broken tags.
int findEstType(const char *begin, const char *end, std::string_view kindName, Element *estType);

// Kinds read inside the <design> of one design language (5, 6, 7, 15, 16, 18).
bool isDesignBoundKind(int kind);

// One item of the model in slot (either mode): its trimmed content into *value.
int readItem(const vorn_finfo &slot, int level, int kind, const int *lang, std::string *value);

// The text of the environment variable name, or nullptr when unset.
const char *envValue(const char *name);

} // namespace vornapi

// The trimmed content of the first <est_index> in the range whose name attribute is entry
// *index of the index table of est_kind. 27 kind outside 0..4, 39 no such element (also for
// an index outside the kind's table), 1 broken tags, 21 memory.
int vorn_common_get_index(int est_kind, const int *index, const char *begin, const char *end,
                          char **value);

// Copies one item of a model into out_file.
int vorn_common_exec_management_get(const char *out_file, const char *model_path, int kind,
                                    int level);

#endif
