/*
 * Has the model database write one component instance straight to the requested output path. It
 * sets the default language, then resolves the design level and the model name, and passes both
 * results to the write. The first non-zero code ends the sequence with a GenerationError that
 * carries the code.
 */
#include "generator/datapath/ModelDatabase.h"

#include "generator/datapath/GenerationError.h"

namespace Plg {

namespace {
std::string quoted(const String &text) { return std::string("`") + text.c_str() + "'"; }
} // namespace

void writeDatabaseInstance(ModelDatabase &database, const DatabaseInstanceRequest &request) {
    database.setDefaultLanguage(request.defaultLanguage);

    // The level and the model path count as valid only after a zero result, so each check throws
    // before a later call can use them.
    int level = 0;
    if (int rc = database.convertDesignLevel(request.designLevel.c_str(), level))
        throw GenerationError("unknown design level " + quoted(request.designLevel) +
                              " of database component " + quoted(request.name) +
                              " (model database error " + std::to_string(rc) + ").");

    std::string modelPath;
    if (int rc = database.search(request.modelName.c_str(), modelPath))
        throw GenerationError("cannot find model " + quoted(request.modelName) +
                              " of database component " + quoted(request.name) +
                              " in the model database (model database error " + std::to_string(rc) +
                              ").");

    if (int rc = database.writeInstance(request.outputFile.c_str(), modelPath.c_str(), level,
                                        request.language, request.options.c_str()))
        throw GenerationError("cannot write the instance of database component " +
                              quoted(request.name) + " into " + quoted(request.outputFile) +
                              " (model database error " + std::to_string(rc) + ").");
}

} // namespace Plg
