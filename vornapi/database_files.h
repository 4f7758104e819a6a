// The files of a model database as paths on disk: the structure, cell and language files at
// the root named by VORNROOT, and the model file of a model path ("$VORNROOT/lib/class/model").
// A result file that a tool or the library writes must never be one of them, so every writer
// counts them among the files it reads.
#ifndef VORNAPI_DATABASE_FILES_H
#define VORNAPI_DATABASE_FILES_H

#include <cstdlib>
#include <string>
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

} // namespace vornapi

#endif
