#include "vornapi/output_guard.h"

#include "common/same_file.h"
#include "vornapi/finfo_table.h"
#include "vornapi/path_expand.h"

#include <string>
#include <vector>

namespace vornapi {

int refuseDatabaseOutput(const char *out_file, const char *model_path) {
    if (!out_file)
        return VORN_E_CANT_WRITE;
    std::vector<std::string> inputs;
    if (model_path)
        if (auto model = expandFileName(std::string(model_path) + ".vorn"))
            inputs.push_back(std::move(*model));
    for (const DbFile kind : {DbFile::Struct, DbFile::Cell, DbFile::Lang})
        if (auto index = expandFileName(indexFileName(kind)))
            inputs.push_back(std::move(*index));
    return orvane::findOutputOnInput({out_file}, inputs) ? VORN_E_CANT_WRITE : VORN_OK;
}

} // namespace vornapi
