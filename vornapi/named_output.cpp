/*
 * Puts a check against the database's files in front of a pending output file. A refused name
 * leaves file_ empty; writes are then dropped, and status and commit report VORN_E_CANT_WRITE, so
 * callers need no separate refusal path.
 */
#include "vornapi/named_output.h"

#include "vornapi/database_files.h"
#include "vornapi/path_expand.h"
#include "vornapi/vornapi.h"

#include <string>
#include <vector>

namespace vornapi {

namespace {

// A null name counts as refused. If the model path cannot be expanded, the model list stays empty
// and the check runs without a model file.
bool isDatabaseFile(const char *out_file, const char *model_path) {
    if (!out_file)
        return true;
    std::vector<std::string> models;
    if (model_path)
        if (auto model = expandFileName(std::string(model_path) + ".vorn"))
            models.push_back(std::move(*model));
    return findOutputOnDatabase({out_file}, models).has_value();
}

} // namespace

NamedOutput::NamedOutput(const char *out_file, const char *model_path) {
    // The temporary is made only once the name is known to be no file of the database.
    if (!isDatabaseFile(out_file, model_path))
        file_.emplace(out_file);
}

int NamedOutput::status() const { return file_ && file_->ok() ? VORN_OK : VORN_E_CANT_WRITE; }

void NamedOutput::write(std::string_view text) {
    if (file_)
        file_->write(text);
}

int NamedOutput::commit() { return file_ && file_->commit() ? VORN_OK : VORN_E_CANT_WRITE; }

int writeOutputFile(const char *out_file, std::string_view text, const char *model_path) {
    NamedOutput output(out_file, model_path);
    output.write(text);
    return output.commit();
}

} // namespace vornapi
