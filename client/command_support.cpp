/*
 * Steps the runners share, each reporting its own failure on the error stream and handing back a
 * result the runner can act on. A runner locates the model first, goes on to its query only on
 * code 0, and passes the final code through the finishing step. One failure can therefore leave
 * two lines, such as "vorn_basic_timing(5)" and then "vorn_netif_timing(5)".
 */
#include "client/commands.h"

#include "client/result_file.h"
#include "vornapi/vornapi.h"

#include <cstdlib>

namespace vornclient {

void errorLine(std::ostream &err, const std::string &text) {
    err << "vorn_server: Error: " << text << '\n';
}

int checkCall(std::ostream &err, const char *name, int code) {
    if (code != 0)
        errorLine(err, std::string(name) + "(" + std::to_string(code) + ")");
    return code;
}

int locateModel(const CommandContext &ctx, const std::string &modelName,
                const std::string &levelName, std::string *modelPath, int *level) {
    char *found = nullptr;
    if (const int rc =
            checkCall(ctx.err, "vorn_basic_search", vorn_basic_search(&found, modelName.c_str())))
        return rc;
    modelPath->assign(found);
    std::free(found);
    // Checked as soon as the path is known, so that a clash ends the command before the runner
    // queries the model.
    if (refuseModelFiles(ctx, {*modelPath}))
        return -1;
    return checkCall(ctx.err, "vorn_basic_convert_design_level_str",
                     vorn_basic_convert_design_level_str(level, levelName.c_str()));
}

bool refuseModelFiles(const CommandContext &ctx, const std::vector<std::string> &modelPaths) {
    // A null refusedBy means that no result file was named, so there is nothing to compare.
    if (!ctx.refusedBy)
        return false;
    const std::string modelFile = ResultFile(ctx.resultPath).databaseFile(modelPaths);
    if (modelFile.empty())
        return false;
    databaseFileLine(ctx.err, ctx.resultPath, modelFile);
    *ctx.refusedBy = modelFile;
    return true;
}

void databaseFileLine(std::ostream &err, const std::string &resultPath, const std::string &file) {
    errorLine(err, "result file \"" + resultPath + "\" is the database file \"" + file + "\"");
}

int cannotWrite(const CommandContext &ctx) {
    errorLine(ctx.err, "cannot write \"" + ctx.resultPath + "\".");
    return -1;
}

int finishStep(const CommandContext &ctx, const char *step, int code) {
    return checkCall(ctx.err, step, code);
}

} // namespace vornclient
