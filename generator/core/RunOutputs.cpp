#include "generator/core/RunOutputs.h"

#include "common/same_file.h"
#include "common/tool_error.h"

#include <cerrno>
#include <sys/stat.h>

namespace Plg {

namespace {

bool isDirectory(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

orvane::PendingFile &RunOutputs::open(const std::string &path) {
    paths_.push_back(path);
    return files_.open(path);
}

std::optional<std::pair<std::string, std::string>>
RunOutputs::findOutputOnInput(const std::vector<std::string> &inputs) const {
    return orvane::findOutputOnInput(paths_, inputs);
}

bool RunOutputs::commit() {
    bool committed = true;
    // A rename cannot replace a directory; finding that out only while publishing would leave
    // the outputs renamed before it published and the rest not.
    for (const std::string &path : paths_) {
        if (isDirectory(path)) {
            failedPath_ = path;
            failedReason_ = orvane::errnoText(EISDIR);
            committed = false;
            break;
        }
    }
    if (committed && !files_.commit()) {
        failedPath_ = files_.failed()->path();
        failedReason_ = files_.failed()->reason();
        committed = false;
    }
    // Published or dropped, these outputs are done; their temporaries go with them.
    files_ = orvane::PendingFiles();
    paths_.clear();
    return committed;
}

} // namespace Plg
