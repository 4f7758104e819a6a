/*
 * Gathers the output files of a run and publishes them together in commit(). The pending files,
 * their paths and the module kinds describe one set, which open() and openModuleFile() extend and
 * commit() empties. The input and database checks read the collected paths, so they have to run
 * before commit().
 */
#include "generator/core/RunOutputs.h"

#include "common/same_file.h"
#include "vornapi/database_files.h"

namespace Plg {

orvane::PendingFile &RunOutputs::open(const std::string &path) {
    paths_.push_back(path);
    orvane::PendingFile &file = files_.open(path);
    // A later output landing on a module file's file takes its place.
    moduleKinds_.erase(&file);
    return file;
}

orvane::PendingFile &RunOutputs::openModuleFile(const std::string &path, const char *kind) {
    orvane::PendingFile &file = open(path);
    // Must follow open(), which erases any kind recorded for the same file.
    moduleKinds_[&file] = kind;
    return file;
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
    failedOpeningModuleFile_ = false;
    failedWriting_ = false;
    failedKind_ = nullptr;
    if (!committed) {
        const orvane::PendingFile *failed = files_.failed();
        // Path and reason are copied now because the failed file goes away when files_ is replaced
        // below.
        failedPath_ = failed->path();
        failedReason_ = failed->reason();
        failedWriting_ = failed->failedWriting();
        const auto module = moduleKinds_.find(failed);
        if (module != moduleKinds_.end() && !failedWriting_) {
            failedOpeningModuleFile_ = true;
            failedKind_ = module->second;
        }
    }
    // Published or dropped, these outputs are done; their temporaries go with them.
    files_ = orvane::PendingFiles();
    paths_.clear();
    // The keys are addresses of files just dropped, so none may stay for the next set.
    moduleKinds_.clear();
    return committed;
}

} // namespace Plg
