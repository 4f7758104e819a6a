#include "generator/driver/Driver.h"

#include "generator/core/ArchParamFile.h"
#include "generator/core/CommandLine.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/ReportedError.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/SemanticChecks.h"

#include <iostream>
#include <string>

namespace Plg {

namespace {

const char *const kUnit = "main";

void openVarinfo() {
    // A file that cannot be opened is not reported; the failed stream drops every write.
    varinfoStream.open("varinfo.xml", std::ios::out | std::ios::trunc);
    varinfoStream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>" << std::endl;
    varinfoStream << "<varinfo>" << std::endl;
}

void closeVarinfo() {
    varinfoStream << "</varinfo>" << std::endl;
    varinfoStream.close();
}

void generateAndWrite(ModelBackEnd &backEnd) {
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
}

} // namespace

int runGenerator(int argc, char **argv, ModelBackEnd *backEnd, Diagnostics &diagnostics) {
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
            return -1;

        if (!backEnd) {
            diagnostics.message(
                "pilgo: error: RTL generation is not available in this build yet.\n");
            return -1;
        }
        // Only a run that gets this far writes varinfo.xml; one that stops before leaves an
        // existing file as it was.
        openVarinfo();
        generateAndWrite(*backEnd);
    } catch (const ReportedError &error) {
        diagnostics.message(std::string(error.what()) + "\n");
        return -1;
    } catch (const RunTimeError &error) {
        diagnostics.message(std::string("pilgo: error: ") + error.what() + "\n");
        return -1;
    }

    closeVarinfo();
    diagnostics.message("Generating model was finished.\n");
    return 0;
}

int runGenerator(int argc, char **argv, ModelBackEnd *backEnd) {
    Diagnostics diagnostics(std::cerr, std::cout);
    return runGenerator(argc, argv, backEnd, diagnostics);
}

} // namespace Plg
