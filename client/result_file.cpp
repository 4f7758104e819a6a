#include "client/result_file.h"

#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/tool_error.h"
#include "vornapi/database_files.h"

#include <cerrno>
#include <sys/stat.h>

namespace vornclient {

std::string ResultFile::databaseFile(const std::vector<std::string> &modelPaths) const {
    std::vector<std::string> files = vornapi::indexFilePaths();
    for (const std::string &modelPath : modelPaths)
        files.push_back(vornapi::modelFilePath(modelPath));
    const auto clash = orvane::findOutputOnInput({path_}, files);
    return clash ? clash->second : std::string();
}

bool ResultFile::canOpen() {
    struct stat status {};
    if (path_.empty() || (::stat(path_.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
        reason_ = orvane::errnoText(path_.empty() ? ENOENT : EISDIR);
        return false;
    }
    // The file that will carry the answer is made beside the result file (a device or a pipe
    // is only checked for writing); making one now finds a missing or read-only folder before
    // the query runs. It goes away unpublished.
    const orvane::PendingFile probe(path_);
    if (!probe.ok())
        reason_ = probe.reason();
    return probe.ok();
}

bool ResultFile::write(const std::string &text) {
    orvane::PendingFiles outputs;
    outputs.open(path_).write(text);
    if (outputs.commit())
        return true;
    reason_ = outputs.failed() ? outputs.failed()->reason() : orvane::errnoText(EIO);
    return false;
}

} // namespace vornclient
