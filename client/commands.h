// The commands of vorn_client: their syntax, their runners and the helpers the runners share.
#ifndef CLIENT_COMMANDS_H
#define CLIENT_COMMANDS_H

#include "client/command_parse.h"

#include <ostream>
#include <string>
#include <vector>

namespace vornclient {

// What a runner works with: the path its answer goes to, the result file's name for
// messages, the parsed arguments, the error stream, and where a named result file that turns
// out to be the model file the query reads is recorded (null without a named result file).
struct CommandContext {
    std::string answerPath;
    std::string resultPath;
    std::vector<std::string> args;
    std::ostream &err;
    std::string *refusedBy;
};

// A runner returns the command's code: 0, a library code, or -1.
using Runner = int (*)(const CommandContext &);

struct CommandSpec {
    const char *word;
    bool prefix; // any command word beginning with word selects it
    ArgShape shape;
    size_t argCount;
    const char *firstWord; // the fixed text of the first argument, or nullptr
    Runner run;
};

// The command that word selects, or nullptr.
const CommandSpec *findCommand(const std::string &word);

// "vorn_server: Error: " and text on a line of err.
void errorLine(std::ostream &err, const std::string &text);
// The error line "name(code)" when code is nonzero; returns code.
int checkCall(std::ostream &err, const char *name, int code);

// The model path of model name and the code of level name, each call's failure reported;
// -1 when the named result file is the model's file.
int locateModel(const CommandContext &ctx, const std::string &modelName,
                const std::string &levelName, std::string *modelPath, int *level);

// Whether the named result file is the model file of one of modelPaths; if so the error line
// is written and the file recorded in ctx.refusedBy.
bool refuseModelFiles(const CommandContext &ctx, const std::vector<std::string> &modelPaths);

// The error line for a result file that is a file of the database.
void databaseFileLine(std::ostream &err, const std::string &resultPath, const std::string &file);

// The error line for an answer that did not reach the result file; returns -1.
int cannotWrite(const CommandContext &ctx);

// The step's error line when code is nonzero; returns code.
int finishStep(const CommandContext &ctx, const char *step, int code);

// Runners.
int runSearch(const CommandContext &ctx);
int runParameter(const CommandContext &ctx);
int runFunction(const CommandContext &ctx);
int runFunctionConv(const CommandContext &ctx);
int runPortinfo(const CommandContext &ctx);
int runShape(const CommandContext &ctx);
int runTiming(const CommandContext &ctx);
int runPower(const CommandContext &ctx);
int runInstance(const CommandContext &ctx);
int runScript(const CommandContext &ctx);

} // namespace vornclient

// The listing callback of the search command: one model text library/class/model; user is
// the listing's state (its file and the library and class written last).
int vorn_netif_search_proc(const char *model_text, void *user);

#endif
