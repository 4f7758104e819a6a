/*
 * Has the model database write one component instance and turns the resulting text into an output
 * of the run. The design level and the model name are resolved first, because the write needs both
 * results. The instance then goes to a scratch file, is read back whole, and only after that is
 * the real output opened. A non-zero code from any of these database calls stops the sequence with
 * an error.
 */
#include "generator/datapath/DatabaseInstance.h"

#include "common/file_handle.h"
#include "common/file_path.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"
#include "generator/core/GeneratorErrors.h"

#include <cerrno>

namespace Plg {

namespace {

std::string quoted(const String &text) { return std::string("`") + text.c_str() + "'"; }

} // namespace

void writeDatabaseInstance(ModelDatabase &database, RunOutputs &outputs,
                           const DatabaseInstanceRequest &request) {
    database.setDefaultLanguage(request.defaultLanguage);

    int level = 0;
    if (int rc = database.convertDesignLevel(request.designLevel, level))
        throw generationError("unknown design level " + quoted(request.designLevel) +
                              " of database component " + quoted(request.name) +
                              " (model database error " + std::to_string(rc) + ").");

    String modelPath;
    if (int rc = database.search(request.modelName, modelPath))
        throw generationError("cannot find model " + quoted(request.modelName) +
                              " of database component " + quoted(request.name) +
                              " in the model database (model database error " + std::to_string(rc) +
                              ").");

    // The model database writes the instance into a temporary beside the output, removed when
    // done or when a signal stops the run; the text becomes one of the run's outputs.
    const std::string output = request.outputFile.c_str();
    orvane::TemporaryFile scratch(orvane::directoryOf(output));
    if (!scratch.ok())
        cannotWriteOutput(output, orvane::errnoText(scratch.error()));
    // Closed before the database writes, because the database is given the path and not this
    // handle.
    scratch.close();
    // Cleared so that a value left by an earlier call is not taken for the cause of a failed write
    // below.
    errno = 0;
    if (int rc = database.writeInstance(scratch.path().c_str(), modelPath, level, request.language,
                                        request.options)) {
        // No descriptor left: say so rather than blame the model database.
        if (errno == EMFILE || errno == ENFILE)
            cannotWriteOutput(output, orvane::errnoText(errno));
        throw generationError("cannot write the instance of database component " +
                              quoted(request.name) + " into " + quoted(request.outputFile) +
                              " (model database error " + std::to_string(rc) + ").");
    }

    std::string text;
    // Only a status is available from the read, so a general input/output error is given as the
    // reason.
    if (orvane::readWholeFile(scratch.path().c_str(), text) != orvane::ReadStatus::Ok)
        cannotWriteOutput(output, orvane::errnoText(EIO));
    orvane::PendingFile &file = outputs.open(output);
    if (!file.write(text) || !file.finish())
        cannotWriteOutput(output, file.reason());
}

} // namespace Plg
