// Writing and removing single items of a model file opened for writing.
#ifndef VORNAPI_ITEM_WRITE_H
#define VORNAPI_ITEM_WRITE_H

#include <string>

namespace vornapi {

// The whole file as text; false when it cannot be opened or read.
bool readWholeFile(const char *path, std::string *text);

} // namespace vornapi

// The whole file as a new string; 16 when it cannot be read.
int vorn_common_get_add_info(const char *file, char **text);

#endif
