/*
 * Decides before a write whether an output name belongs to the database, treating a null name as
 * unwritable and checking without a model file when the model path cannot be expanded.
 */
#include "vornapi/output_guard.h"

#include "vornapi/database_files.h"
#include "vornapi/path_expand.h"
#include "vornapi/vornapi.h"

#include <string>
#include <vector>

namespace vornapi {

int refuseDatabaseOutput(const char *out_file, const char *model_path) {
    if (!out_file)
        return VORN_E_CANT_WRITE;
    std::vector<std::string> models;
    if (model_path)
        if (auto model = expandFileName(std::string(model_path) + ".vorn"))
            models.push_back(std::move(*model));
    return findOutputOnDatabase({out_file}, models) ? VORN_E_CANT_WRITE : VORN_OK;
}

} // namespace vornapi
