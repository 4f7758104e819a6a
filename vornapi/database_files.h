// The files of a model database as paths on disk: the structure, cell and language files and
// the lock file at the root named by VORNROOT, and the model file of a model path
// ("$VORNROOT/lib/class/model"). A result file that a tool or the library writes must never be
// one of them, so every writer counts them among the files it reads.
#ifndef VORNAPI_DATABASE_FILES_H
#define VORNAPI_DATABASE_FILES_H

#include "common/same_file.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vornapi {

// The three index files of the database; none when VORNROOT is unset.
inline std::vector<std::string> indexFilePaths() {
    const char *root = std::getenv("VORNROOT");
    if (!root)
        return {};
    const std::string base(root);
    return {base + "/vorndbstruct", base + "/vorncell", base + "/vornlang"};
}

// The file whose advisory lock serialises the database's writers; empty when VORNROOT is
// unset. It is only ever opened and locked, never written or replaced: a writer that locked
// a replaced file would run beside one that locked its successor.
inline std::string lockFilePath() {
    const char *root = std::getenv("VORNROOT");
    return root ? std::string(root) + "/vorndb.lock" : std::string();
}

// The model file of a model path whose leading "$VORNROOT" names the root; a path without it
// is taken as it stands.
inline std::string modelFilePath(const std::string &modelPath) {
    const std::string variable = "$VORNROOT";
    std::string path = modelPath + ".vorn";
    const char *root = std::getenv("VORNROOT");
    if (root && path.compare(0, variable.size(), variable) == 0)
        path.replace(0, variable.size(), root);
    return path;
}

// The first (output, database file) pair where writing the output would replace a file of
// the database: an index file, one of modelFiles, or the lock file, which counts also before
// it exists.
inline std::optional<std::pair<std::string, std::string>>
findOutputOnDatabase(const std::vector<std::string> &outputs,
                     const std::vector<std::string> &modelFiles = {}) {
    std::vector<std::string> files = indexFilePaths();
    files.insert(files.end(), modelFiles.begin(), modelFiles.end());
    if (auto clash = orvane::findOutputOnInput(outputs, files))
        return clash;
    const std::string lock = lockFilePath();
    if (!lock.empty())
        for (const std::string &output : outputs)
            if (orvane::landsOnEntry(output, lock))
                return std::make_pair(output, lock);
    return std::nullopt;
}

} // namespace vornapi

#endif
