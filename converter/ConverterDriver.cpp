#include "converter/ConverterDriver.h"

#include "common/notice.h"
#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/tool_error.h"
#include "converter/CheckVisitor.h"
#include "converter/archlang/ArchitectureFile.h"
#include "converter/archlang/BuilderMemoryFailure.h"

#include <cerrno>
#include <new>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ordo {

int printUsage(const char *program, std::ostream &err) {
    err << "    " << orvane::noticeText() << " \n";
    err << program << " -i archFile\n";
    err << "\t-i archFile: The architecture file\n";
    return 0;
}

bool parseArguments(int argc, const char *const *argv, std::string &archFile, std::ostream &err) {
    for (int at = 1; at < argc; at += 2) {
        if (std::string(argv[at]) != "-i" || at + 1 >= argc) {
            printUsage(argv[0], err);
            return false;
        }
        archFile = argv[at + 1];
    }
    return true;
}

std::string outputFileName(const std::string &archFile, const std::string &extension) {
    const std::string suffix = ".tr";
    if (archFile.size() >= suffix.size() &&
        archFile.compare(archFile.size() - suffix.size(), suffix.size(), suffix) == 0)
        return archFile.substr(0, archFile.size() - suffix.size()) + extension;
    return archFile + extension;
}

namespace {

// The output replaces an older file only by a rename once complete, so a missing directory,
// a directory of that name or a file that may not be written is told apart beforehand, with
// the reason an open for writing would give. 0, or the errno that says why.
int replaceProblem(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// The converters' fixed line " cannot be opend.", then the name and the reason.
[[noreturn]] void cannotOpen(const std::string &path, const std::string &reason) {
    throw orvane::ToolError(
        orvane::format(" cannot be opend.\n%s: %s\n", path.c_str(), reason.c_str()), 255);
}

// The output name on standard output is part of the result: a run that could not print it
// fails before its output is published, and a run that prints it has written the file.
void requireStandardOutput(std::ostream &out) {
    errno = 0;
    out.flush();
    if (out)
        return;
    const int error = errno != 0 ? errno : EIO;
    throw orvane::ToolError(
        orvane::format("standard output cannot be written: %s\n", orvane::errnoText(error).c_str()),
        255);
}

void writeOutput(const std::string &archFile, const ConverterBackend &backend,
                 ArchitectureFile &model, std::ostream &out) {
    const std::string outputName = outputFileName(archFile, backend.extension);
    // The names differ, but a link can make them one file; replacing it would lose the input.
    if (const auto clash = orvane::findOutputOnInput({outputName}, {archFile}))
        throw orvane::ToolError(orvane::format("The output file %s is the architecture file %s.\n",
                                               clash->first.c_str(), clash->second.c_str()),
                                255);
    if (const int problem = replaceProblem(outputName))
        cannotOpen(outputName, orvane::errnoText(problem));
    orvane::PendingFile output(outputName);
    if (!output.ok())
        cannotOpen(outputName, output.reason());
    std::ostringstream text;
    backend.writeHead(text);
    backend.writeBody(text, model);
    output.write(text.str());
    // The name is printed once the file is complete, and before it replaces an older one.
    if (output.finish()) {
        out << outputName << "\n";
        requireStandardOutput(out);
    }
    if (!output.publish())
        throw orvane::ToolError(orvane::format("%s cannot be written: %s\n", outputName.c_str(),
                                               output.reason().c_str()),
                                255);
}

} // namespace

int runConverter(int argc, const char *const *argv, const ConverterBackend &backend,
                 std::ostream &out, std::ostream &err) {
    const char *program = argc > 0 ? argv[0] : "ordo";
    try {
        std::string archFile;
        if (!parseArguments(argc, argv, archFile, err))
            return 1;
        if (archFile.empty()) {
            printUsage(program, err);
            return 1;
        }
        ArchitectureFile model;
        model.parse(archFile, backend.xmlTexts ? QuotedTexts::Xml : QuotedTexts::Any);
        checkArchitecture(model.getInstructionTypes(), model.getInstructions());
        writeOutput(archFile, backend, model, out);
        return 0;
    } catch (const orvane::ToolError &error) {
        out.flush();
        err << error.what();
        return error.status();
    } catch (const BuilderMemoryFailure &failure) {
        // A model object that could not be had: the builder's line first.
        out.flush();
        err << failure.builderLine() << "\nMemory Allocation Failed.\n";
        return 255;
    } catch (const std::bad_alloc &) {
        // Memory that could not be had elsewhere (an input read whole, the output) ends the
        // run with the builders' second line alone.
        out.flush();
        err << "Memory Allocation Failed.\n";
        return 255;
    }
}

} // namespace ordo
