#include "generator/driver/Driver.h"

#include "generator/core/ArchParamFile.h"
#include "generator/core/CommandLine.h"
#include "generator/core/Diagnostics.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/core/ModelDatabase.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/SemanticChecks.h"
#include "vornapi/database_files.h"

#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace Plg {

namespace {

const char *const kUnit = "main";

const char *const kVarinfoFile = "varinfo.xml";

void openVarinfo() {
    varinfoStream.str("");
    varinfoStream.clear();
    varinfoStream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>" << std::endl;
    varinfoStream << "<varinfo>" << std::endl;
}

void closeVarinfo(RunOutputs &outputs) {
    varinfoStream << "</varinfo>" << std::endl;
    orvane::PendingFile &file = outputs.open(kVarinfoFile);
    if (!file.write(varinfoStream.str()) || !file.finish())
        cannotWriteOutput(kVarinfoFile, file.reason());
}

std::vector<std::string> inputFiles() {
    std::vector<std::string> inputs;
    for (int id : {OPT_ARCH_PARAM_FILE, OPT_PROC_DESC_FILE})
        if (const String *path = findOption(id))
            inputs.emplace_back(path->c_str());
    return inputs;
}

// The model files of every model the run found in the database.
std::vector<std::string> modelFilesRead() {
    std::vector<std::string> files;
    for (const std::string &modelPath : defaultModelDatabase().modelPathsFound())
        files.push_back(vornapi::modelFilePath(modelPath));
    return files;
}

// Refuses an output that is one of the inputs or a file of the model database, then moves every
// output over its older file.
void commitOutputs(RunOutputs &outputs) {
    auto clash = outputs.findOutputOnInput(inputFiles());
    if (!clash)
        clash = outputs.findOutputOnDatabase(modelFilesRead());
    if (clash)
        throw generationError("output file `" + clash->first + "' is the input file `" +
                              clash->second + "'; nothing was written.");
    if (!outputs.commit()) {
        // The summary is complete by now: what fails is putting it in its place (a directory
        // there, another user's file in a sticky folder), which it could not be opened for, or
        // writing it into a device, which fails as any write does.
        if (outputs.failedPath() == kStructureSummaryFile && !outputs.failedWriting())
            cannotOpenStructureSummary();
        if (outputs.failedOpeningModuleFile())
            throw OutputNotOpened(outputs.failedPath(), outputs.failedKind(),
                                  outputs.failedReason());
        cannotWriteOutput(outputs.failedPath(), outputs.failedReason());
    }
}

void generateAndWrite(ModelBackEnd &backEnd, RunOutputs &outputs) {
    backEnd.generate();

    const String *outputDir = findOption(OPT_OUTPUT_DIR);
    if (!outputDir)
        throw InternalError(kUnit, 434);
    const String *modelType = findOption(OPT_MODEL_TYPE);
    if (!modelType)
        throw InternalError(kUnit, 441);
    bool synthesis;
    if (*modelType == "syn")
        synthesis = true;
    else if (*modelType == "sim")
        synthesis = false;
    else
        throw InternalError(kUnit, 456);

    String nameSpace("ns_");
    nameSpace.append(topModuleName);
    backEnd.write(*outputDir, nameSpace, synthesis);
    closeVarinfo(outputs);
    commitOutputs(outputs);
}

// One run from the command line to the committed outputs; the status of the run.
int generate(int argc, char **argv, ModelBackEnd &backEnd, RunOutputs &outputs,
             Diagnostics &diagnostics) {
    int code = parseCommandLine(argc, argv, diagnostics);
    if (code == 0)
        code = readArchParamFile();
    if (code != 0) {
        reportError(static_cast<unsigned>(code), diagnostics);
        return code;
    }

    try {
        code = parseProcessorDescription(diagnostics);
        if (code != 0) {
            reportError(static_cast<unsigned>(code), diagnostics);
            return code;
        }

        // The first check that fails ends the run; the later ones do not run.
        if (!runSemanticChecks(diagnostics))
            return kRunFailed;

        // The outputs are written only when the whole run succeeds; a run that stops earlier
        // leaves every older output as it was.
        openVarinfo();
        generateAndWrite(backEnd, outputs);
    } catch (const OutputNotOpened &error) {
        diagnostics.output(error.outputLine());
        diagnostics.message(error.what());
        return error.status();
    } catch (const orvane::ToolError &error) {
        diagnostics.message(error.what());
        return error.status();
    } catch (const RunTimeError &error) {
        diagnostics.message(std::string("pilgo: error: ") + error.what() + "\n");
        return kRunFailed;
    }

    diagnostics.message("Generating model was finished.\n");
    return 0;
}

} // namespace

int runGenerator(int argc, char **argv, ModelBackEnd &backEnd, RunOutputs &outputs,
                 std::ostream &out, std::ostream &err) {
    Diagnostics diagnostics(err, out);
    try {
        return generate(argc, argv, backEnd, outputs, diagnostics);
    } catch (const std::bad_alloc &) {
        // Memory that could not be had anywhere (an input read whole, a standard container)
        // ends the run as a MemoryError does.
        diagnostics.message(std::string("pilgo: error: ") + MemoryError().what() + "\n");
        return kRunFailed;
    }
}

} // namespace Plg
