#include "client/result_file.h"

#include "common/follow_links.h"
#include "common/pending_file.h"
#include "common/tool_error.h"
#include "vornapi/database_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vornclient {

std::string ResultFile::databaseFile(const std::vector<std::string> &modelPaths) const {
    std::vector<std::string> files;
    for (const std::string &modelPath : modelPaths)
        files.push_back(vornapi::modelFilePath(modelPath));
    const auto clash = vornapi::findOutputOnDatabase({path_}, files);
    return clash ? clash->second : std::string();
}

namespace {

// The path with every link followed, or the empty string when it does not exist.
std::string realPath(const std::string &path) {
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// Whether the file path names (links followed) is a model file: a ".vorn" file under the
// database root.
bool isModelFile(const std::string &path) {
    const char *root = std::getenv("VORNROOT");
    if (!root)
        return false;
    const std::string realRoot = realPath(root);
    const std::string realFile = realPath(path);
    const std::string extension = ".vorn";
    return !realRoot.empty() && realFile.compare(0, realRoot.size() + 1, realRoot + "/") == 0 &&
           realFile.size() > extension.size() &&
           realFile.compare(realFile.size() - extension.size(), extension.size(), extension) == 0;
}

} // namespace

void ResultFile::removeOlder() const {
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // A file the run's own descriptor is open on (/dev/stdout on a log) is the caller's.
    if (orvane::followLinks(path_).descriptor >= 0)
        return;
    if (!databaseFile().empty() || isModelFile(path_))
        return;
    ::unlink(path_.c_str());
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
