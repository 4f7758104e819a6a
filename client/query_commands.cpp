// The commands that query one model: parameters, method texts, estimates, instance and
// synthesis script. Each finds the model and converts the level first; the library writes
// the answer into the result file, except the estimates, which the client writes itself.
// The method texts come from the library's file form that, after a failed script, leaves the
// method's own notice block (an instance's) and nothing else: the client's notice lines go, as
// the named-file calls of the table would have it, and the trailer follows.
#include "client/commands.h"

#include "common/file_handle.h"
#include "common/tool_error.h"
#include "vornapi/file_method.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <cstdio>

namespace vornclient {

namespace {

// The library's file form of a method, as the named-file call callName of the table.
int fileMethod(const CommandContext &ctx, const char *callName, int method,
               const std::string &modelPath, int level, int lang, const std::string &params) {
    return checkCall(ctx.err, callName,
                     vornapi::execFileMethod(ctx.answerPath.c_str(), modelPath.c_str(), level, lang,
                                             params.c_str(), method,
                                             vornapi::FailedRunOutput::NoticeOnly));
}

// A method text written by the library: search, level, then the call.
int methodCommand(const CommandContext &ctx, const char *callName, int method, const char *step) {
    std::string path;
    int level = 0;
    int code = locateModel(ctx, ctx.args[0], ctx.args[1], &path, &level);
    if (code == 0)
        code = fileMethod(ctx, callName, method, path, level, 0, parameterString(ctx.args[2]));
    return finishStep(ctx, step, code);
}

using EstimateCall = int (*)(double out[3], const char *model_path, int level, const char *params);

// An estimate: the library fills it, the client writes it over the notice lines.
int estimateCommand(const CommandContext &ctx, const char *callName, EstimateCall call,
                    const char *step) {
    std::string path;
    int level = 0;
    int code = locateModel(ctx, ctx.args[1], ctx.args[2], &path, &level);
    double estimate[3] = {0, 0, 0}; // maximum, typical, minimum
    if (code == 0) {
        const std::string params = parameterString(ctx.args[3]);
        code = checkCall(ctx.err, callName, call(estimate, path.c_str(), level, params.c_str()));
    }
    if (code == 0) {
        orvane::FileHandle fp = orvane::FileHandle::open(ctx.answerPath.c_str(), "w");
        if (fp) {
            char line[128];
            std::snprintf(line, sizeof line, "(%.2f,%.2f,%.2f)\n", estimate[2], estimate[1],
                          estimate[0]);
            const bool written = fp.write(line);
            if (!fp.close() || !written)
                code = cannotWrite(ctx);
        } else {
            errorLine(ctx.err,
                      "cannot open \"" + ctx.resultPath + "\".: " + orvane::errnoText(errno));
            code = -1;
        }
    }
    return finishStep(ctx, step, code);
}

// Instance and synthesis script: only the VHDL and Verilog texts are offered.
int languageCommand(const CommandContext &ctx, const char *callName, int method, const char *step) {
    std::string path;
    int level = 0;
    int code = locateModel(ctx, ctx.args[0], ctx.args[1], &path, &level);
    if (code == 0) {
        const std::string &language = ctx.args[2];
        int lang = -1;
        if (language == "VORN_LANG_VHDL")
            lang = 0;
        else if (language == "VORN_LANG_VERILOG")
            lang = 1;
        if (lang < 0) {
            // No text was produced: the command failed.
            errorLine(ctx.err, language + " is not support.");
            code = -1;
        } else {
            code =
                fileMethod(ctx, callName, method, path, level, lang, parameterString(ctx.args[3]));
        }
    }
    return finishStep(ctx, step, code);
}

} // namespace

int runParameter(const CommandContext &ctx) {
    std::string path;
    int level = 0;
    int code = locateModel(ctx, ctx.args[0], ctx.args[1], &path, &level);
    if (code == 0)
        code = checkCall(ctx.err, "vorn_flist_all_param_entry",
                         vorn_flist_all_param_entry(ctx.answerPath.c_str(), path.c_str(), level));
    return finishStep(ctx, "vorn_netif_parameter", code);
}

int runFunction(const CommandContext &ctx) {
    return methodCommand(ctx, "vorn_basic_ffunction_description", VORN_METHOD_FUNCTION_DESCRIPTION,
                         "vorn_netif_function");
}

int runFunctionConv(const CommandContext &ctx) {
    return methodCommand(ctx, "vorn_basic_ffunction_conv", VORN_METHOD_FUNCTION_CONV,
                         "vorn_netif_functionconv");
}

int runPortinfo(const CommandContext &ctx) {
    return methodCommand(ctx, "vorn_basic_fportinfo", VORN_METHOD_PORTINFO, "vorn_netif_portinfo");
}

int runShape(const CommandContext &ctx) {
    return estimateCommand(
        ctx, "vorn_translated_shape",
        [](double out[3], const char *model_path, int level, const char *params) {
            return vorn_translated_shape(out, "gate", 0, model_path, level, params);
        },
        "vorn_netif_shape");
}

int runTiming(const CommandContext &ctx) {
    return estimateCommand(
        ctx, "vorn_basic_timing",
        [](double out[3], const char *model_path, int level, const char *params) {
            return vorn_basic_timing(out, 0, model_path, level, params);
        },
        "vorn_netif_timing");
}

int runPower(const CommandContext &ctx) {
    return estimateCommand(
        ctx, "vorn_basic_power",
        [](double out[3], const char *model_path, int level, const char *params) {
            return vorn_basic_power(out, 0, model_path, level, params);
        },
        "vorn_netif_power");
}

int runInstance(const CommandContext &ctx) {
    return languageCommand(ctx, "vorn_basic_finstance", VORN_METHOD_INSTANCE,
                           "vorn_netif_instance");
}

int runScript(const CommandContext &ctx) {
    return languageCommand(ctx, "vorn_basic_fsynthesis_script", VORN_METHOD_SYNTHESIS_SCRIPT,
                           "vorn_netif_script");
}

} // namespace vornclient
