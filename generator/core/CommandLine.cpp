/*
 * Stores the command line in the shared optionTable and checks it before later stages read it.
 * parseCommandLine puts in defaults, overwrites them through setOption while walking the
 * arguments, then checks the model type and the three paths. The first problem ends the parse with
 * its code, and the text at fault goes into error argument 0 for codes 6 to 9.
 */
#include "generator/core/CommandLine.h"

#include "common/notice.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Plg {

namespace {

// Sets an option's text; 26 when the id is missing from the table.
int setOption(int id, const char *value) {
    // Only overwrites an existing entry, which is why the defaults must be inserted before any
    // argument is read.
    String *text = optionTable.find(id).value();
    if (!text)
        return 26;
    text->assign(value);
    return 0;
}

// 0 when the option's path exists, else the code with the path in error argument 0.
int checkPathExists(int id, int code) {
    const String *path = findOption(id);
    if (!path)
        return 26;
    // Tests existence only, not type or permissions, so opening the file can still fail later.
    if (access(path->c_str(), F_OK) != 0) {
        errorArguments[0] = *path;
        return code;
    }
    return 0;
}

} // namespace

std::string usageText() {
    const std::string rule(70, '=');
    return rule + "\n" + "== " + orvane::noticeText() + " \n" + rule + "\n" + "\n" +
           "Usage : pilgo [-h] [-m model_type] [-d output_dir]\n"
           "            arch_param_file proc_desc_file\n"
           "        -h                 print usage\n"
           "        -m model_type      sim or syn (default:syn)\n"
           "        -d output_dir      output directory name (default:./vessa3model)\n"
           "        arch_param_file    architecture parameter file name\n"
           "        proc_desc_file     processer describable file name\n";
}

int parseCommandLine(int argc, char **argv, Diagnostics &diagnostics) {
    if (!optionTable.insert(OPT_MODEL_TYPE, "syn") ||
        !optionTable.insert(OPT_OUTPUT_DIR, "./vessa3model") ||
        !optionTable.insert(OPT_ARCH_PARAM_FILE, "") || !optionTable.insert(OPT_PROC_DESC_FILE, ""))
        return 2;

    // The longest valid call has argc 7: the program, two options with values and two files. A
    // lone -h gives argc 2, the minimum; argc 1 gives -1 and code 4.
    if (argc - 2 < 0 || argc - 2 > 5)
        return 4;

    int positionals = 0;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "-h") == 0) {
            diagnostics.output(usageText());
            return 1;
        }
        if (std::strcmp(arg, "-m") == 0 || std::strcmp(arg, "-d") == 0) {
            if (i + 1 >= argc)
                return 4;
            // The increment consumes the value, so it is never taken for a positional, even if it
            // starts with a dash. A repeated option overwrites the earlier value.
            const int code = setOption(arg[1] == 'm' ? OPT_MODEL_TYPE : OPT_OUTPUT_DIR, argv[++i]);
            if (code)
                return code;
            continue;
        }
        // Must follow the tests for known options, since it refuses whatever else starts with a
        // dash.
        if (arg[0] == '-' || positionals == 2)
            return 5;
        const int code =
            setOption(positionals == 0 ? OPT_ARCH_PARAM_FILE : OPT_PROC_DESC_FILE, arg);
        if (code)
            return code;
        ++positionals;
    }
    if (positionals < 2)
        return 5;

    const String *modelType = findOption(OPT_MODEL_TYPE);
    if (!modelType)
        return 26;
    if (!(*modelType == "syn" || *modelType == "sim")) {
        errorArguments[0] = *modelType;
        return 6;
    }
    // Also applies to the default, so ./vessa3model must exist when -d is not given.
    if (int code = checkPathExists(OPT_OUTPUT_DIR, 7))
        return code;
    if (int code = checkPathExists(OPT_ARCH_PARAM_FILE, 8))
        return code;
    return checkPathExists(OPT_PROC_DESC_FILE, 9);
}

} // namespace Plg
