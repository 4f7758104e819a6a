#include "generator/datapath/DatabaseInstance.h"

#include "generator/hdl/GenerationError.h"

namespace Plg {

namespace {
std::string quoted(const String &text) { return std::string("`") + text.c_str() + "'"; }
} // namespace

void writeDatabaseInstance(ModelDatabase &database, const DatabaseInstanceRequest &request) {
    database.setDefaultLanguage(request.defaultLanguage);

    int level = 0;
    if (int rc = database.convertDesignLevel(request.designLevel, level))
        throw GenerationError("unknown design level " + quoted(request.designLevel) +
                              " of database component " + quoted(request.name) +
                              " (model database error " + std::to_string(rc) + ").");

    String modelPath;
    if (int rc = database.search(request.modelName, modelPath))
        throw GenerationError("cannot find model " + quoted(request.modelName) +
                              " of database component " + quoted(request.name) +
                              " in the model database (model database error " + std::to_string(rc) +
                              ").");

    if (int rc = database.writeInstance(request.outputFile.c_str(), modelPath, level,
                                        request.language, request.options))
        throw GenerationError("cannot write the instance of database component " +
                              quoted(request.name) + " into " + quoted(request.outputFile) +
                              " (model database error " + std::to_string(rc) + ").");
}

} // namespace Plg
