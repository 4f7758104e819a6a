#include "converter/ConverterDriver.h"

#include "common/notice.h"
#include "converter/ArchitectureFile.h"
#include "converter/CheckVisitor.h"
#include "converter/FatalError.h"

#include <fstream>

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

int runConverter(int argc, const char *const *argv, const ConverterBackend &backend,
                 std::ostream &out, std::ostream &err) {
    const char *program = argc > 0 ? argv[0] : "ordo";
    std::string archFile;
    if (!parseArguments(argc, argv, archFile, err))
        return 1;
    if (archFile.empty()) {
        printUsage(program, err);
        return 1;
    }
    try {
        ArchitectureFile model;
        model.parse(archFile, out);
        checkArchitecture(model.getInstructionTypes(), model.getInstructions());
        const std::string outputName = outputFileName(archFile, backend.extension);
        std::ofstream output(outputName, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!output) {
            err << " cannot be opend.\n";
            return 255;
        }
        out << outputName << "\n";
        backend.writeHead(output);
        output.flush();
        backend.writeBody(output, model);
        return 0;
    } catch (const FatalError &error) {
        out.flush();
        err << error.message;
        return error.status;
    }
}

} // namespace ordo
