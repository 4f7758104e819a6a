#include "client/result_file.h"

#include "common/file_handle.h"
#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/tool_error.h"
#include "vornapi/database_files.h"

#include <cerrno>
#include <sys/stat.h>

namespace vornclient {

namespace {

enum class Kind { Absent, Regular, Directory, Other };

Kind kindOf(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return Kind::Absent;
    if (S_ISREG(status.st_mode))
        return Kind::Regular;
    return S_ISDIR(status.st_mode) ? Kind::Directory : Kind::Other;
}

} // namespace

std::string ResultFile::databaseFile(const std::vector<std::string> &modelPaths) const {
    std::vector<std::string> files = vornapi::indexFilePaths();
    for (const std::string &modelPath : modelPaths)
        files.push_back(vornapi::modelFilePath(modelPath));
    const auto clash = orvane::findOutputOnInput({path_}, files);
    return clash ? clash->second : std::string();
}

bool ResultFile::canOpen() const {
    if (path_.empty())
        return false;
    switch (kindOf(path_)) {
    case Kind::Directory:
        return false;
    case Kind::Other:
        return true; // a device or a pipe is written in place
    case Kind::Absent:
    case Kind::Regular:
        break;
    }
    // The file that will carry the answer is made beside the result file; making one now
    // finds a missing or read-only folder before the query runs. It goes away unpublished.
    const orvane::PendingFile probe(path_);
    return probe.ok();
}

bool ResultFile::write(const std::string &text) {
    if (kindOf(path_) == Kind::Other) {
        // A device or a pipe has no older contents to keep and cannot be renamed over.
        errno = 0;
        orvane::FileHandle fp = orvane::FileHandle::open(path_.c_str(), "w");
        const bool written = fp && fp.write(text) && fp.close();
        if (!written)
            reason_ = orvane::errnoText(errno != 0 ? errno : EIO);
        return written;
    }
    orvane::PendingFiles outputs;
    outputs.open(path_).write(text);
    if (outputs.commit())
        return true;
    reason_ = outputs.failed() ? outputs.failed()->reason() : orvane::errnoText(EIO);
    return false;
}

} // namespace vornclient
