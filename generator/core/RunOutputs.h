// The files of one generator run: module files, varinfo.xml and structure.arch. Each is written
// beside its final path and none replaces its older file until every one is complete, so a run
// that fails leaves the older outputs exactly as they were.
#ifndef PLG_RUNOUTPUTS_H
#define PLG_RUNOUTPUTS_H

#include "common/pending_file.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Plg {

class RunOutputs {
public:
    // Starts one more output; check ok() on the result before relying on it.
    orvane::PendingFile &open(const std::string &path);
    // The same for a module file of a generated component, which a failed commit names by its
    // `kind` ("header", "program", or null where a component has one file).
    orvane::PendingFile &openModuleFile(const std::string &path, const char *kind);

    // The first (output, input) pair that names one file.
    std::optional<std::pair<std::string, std::string>>
    findOutputOnInput(const std::vector<std::string> &inputs) const;
    // The first (output, database file) pair where an output would replace a file of the model
    // database: its structure, language, cell or lock file, or one of modelFiles.
    std::optional<std::pair<std::string, std::string>>
    findOutputOnDatabase(const std::vector<std::string> &modelFiles) const;

    // Finishes every output, then moves each over its final path. An output whose final path is
    // a directory fails before anything moves. False on failure; failedPath() and
    // failedReason() then tell which file and why. Either way the outputs opened so far are
    // done with, and later ones start a new set.
    bool commit();
    const std::string &failedPath() const { return failedPath_; }
    const std::string &failedReason() const { return failedReason_; }
    // The failed output is a module file that could not be opened or put in its place (not
    // one whose text could not be written); failedKind() is its kind.
    bool failedOpeningModuleFile() const { return failedOpeningModuleFile_; }
    const char *failedKind() const { return failedKind_; }
    // The failed output's text could not be written (a full disk or device), whatever the file.
    bool failedWriting() const { return failedWriting_; }

private:
    orvane::PendingFiles files_;
    std::vector<std::string> paths_;
    // The module files among the outputs, with their kinds.
    std::map<const orvane::PendingFile *, const char *> moduleKinds_;
    std::string failedPath_;
    std::string failedReason_;
    bool failedOpeningModuleFile_ = false;
    bool failedWriting_ = false;
    const char *failedKind_ = nullptr;
};

} // namespace Plg

#endif
