#include "generator/core/RunOutputs.h"

#include "common/same_file.h"
#include "vornapi/database_files.h"

namespace Plg {

orvane::PendingFile &RunOutputs::open(const std::string &path) {
    paths_.push_back(path);
    return files_.open(path);
}

std::optional<std::pair<std::string, std::string>>
RunOutputs::findOutputOnInput(const std::vector<std::string> &inputs) const {
    return orvane::findOutputOnInput(paths_, inputs);
}

std::optional<std::pair<std::string, std::string>>
RunOutputs::findOutputOnDatabase(const std::vector<std::string> &modelFiles) const {
    return vornapi::findOutputOnDatabase(paths_, modelFiles);
}

bool RunOutputs::commit() {
    const bool committed = files_.commit();
    if (!committed) {
        failedPath_ = files_.failed()->path();
        failedReason_ = files_.failed()->reason();
    }
    // Published or dropped, these outputs are done; their temporaries go with them.
    files_ = orvane::PendingFiles();
    paths_.clear();
    return committed;
}

} // namespace Plg
