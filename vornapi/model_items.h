// Reading several items of one model within one open of its file.
#ifndef VORNAPI_MODEL_ITEMS_H
#define VORNAPI_MODEL_ITEMS_H

#include <initializer_list>
#include <string>

namespace vornapi {

struct ItemRead {
    int kind;
    std::string *value;
};

// Opens the model for reading, reads each item in order (design-bound kinds in the design of
// lang) and closes the file on every path. The first failure is the result; a failed close
// replaces a result of 0.
int readModelItems(const char *model_path, int level, int lang,
                   std::initializer_list<ItemRead> items);

} // namespace vornapi

#endif
