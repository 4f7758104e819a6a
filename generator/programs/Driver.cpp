/*
 * Takes one generator run from the command line to the written model. The stages pass their
 * results on through shared state such as the options, topModuleName and varinfoStream, so their
 * order matters: options first, then the architecture parameters, the processor description, the
 * semantic checks and last the back end. The result is 0 on success, the stage's own code when
 * reading input fails, and -1 for a later failure.
 */
#include "generator/programs/Driver.h"

#include "generator/core/ArchParamFile.h"
#include "generator/core/CommandLine.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/ReportedError.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/SemanticChecks.h"

#include <cstdio>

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

// The model is generated before the options are looked up, so a missing or unknown option is found
// only after that work is done.
void generateAndWrite(ModelBackEnd &backEnd) {
    backEnd.generate();

    const String *outputDir = findOption(OPT_OUTPUT_DIR);
    if (!outputDir)
        throw InternalError(kUnit, 434);
    const String *modelType = findOption(OPT_MODEL_TYPE);
    if (!modelType)
        throw InternalError(kUnit, 441);
    // The match is exact: "syn" gives true, "sim" gives false, and other text, "SYN" included,
    // ends in InternalError.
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

int runGenerator(int argc, char **argv, ModelBackEnd *backEnd) {
    openVarinfo();

    int code = parseCommandLine(argc, argv);
    // The parameter file is read only when the command line parsed without error, so the code
    // reported is that of the first failure.
    if (code == 0)
        code = readArchParamFile();
    if (code != 0) {
        reportError(static_cast<unsigned>(code));
        return code;
    }

    try {
        code = parseProcessorDescription();
        if (code != 0) {
            reportError(static_cast<unsigned>(code));
            return code;
        }

        // The first check that fails ends the run; the later ones do not run.
        if (!runSemanticChecks())
            return -1;

        // Tested this late so that a build without a back end still parses and checks the
        // description.
        if (!backEnd) {
            std::fputs("pilgo: error: RTL generation is not available in this build yet.\n",
                       stderr);
            return -1;
        }
        generateAndWrite(*backEnd);
    } catch (const ReportedError &error) {
        // This text is printed as it stands, while a RunTimeError below gets the program prefix.
        std::fprintf(stderr, "%s\n", error.what());
        return -1;
    } catch (const RunTimeError &error) {
        std::fprintf(stderr, "pilgo: error: %s\n", error.what());
        return -1;
    }

    closeVarinfo();
    std::fputs("Generating model was finished.\n", stderr);
    return 0;
}

} // namespace Plg
