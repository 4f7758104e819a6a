#include "vornapi/model_items.h"

#include "vornapi/finfo_table.h"
#include "vornapi/model_file.h"

namespace vornapi {

int readModelItems(const char *model_path, int level, int lang,
                   std::initializer_list<ItemRead> items) {
    OpenFile model;
    if (const int rc = model.open(DbFile::Model, VORN_MODE_READ, model_path))
        return rc;
    for (const ItemRead &item : items)
        if (const int rc = readItem(model.slot(), level, item.kind, &lang, item.value))
            return rc; // the file is closed unchanged on the way out
    return model.close();
}

} // namespace vornapi
