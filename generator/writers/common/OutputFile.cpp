/*
 * Builds output paths and carries one file from opening to hand-over. The constructor obtains the
 * pending file from the run's outputs, the writer fills a text in memory through stream(), and
 * close() passes that text on, so without close() none of it reaches the file.
 */
#include "generator/writers/common/OutputFile.h"

#include "generator/core/GeneratorErrors.h"
#include "generator/hdl/ModuleName.h"

namespace Plg {

std::string outputFilePath(const String &outDir, const String &name, const char *extension) {
    if (!isModuleName(name.c_str()))
        throw generationError(std::string("invalid module name `") + name.c_str() +
                              "': only letters, digits and '_' may form an output file name.");
    // The default also keeps path non-empty, as back() requires. `gen` and `top` with `.x` give
    // `gen/top.x`.
    std::string path = outDir.length() > 0 ? outDir.c_str() : "./";
    if (path.back() != '/')
        path += '/';
    return path + name.c_str() + extension;
}

OutputFile::OutputFile(RunOutputs &outputs, const std::string &path, const char *kind,
                       OpenFailureLine line)
    : file_(line == OpenFailureLine::StandardOutput ? outputs.openModuleFile(path, kind)
                                                    : outputs.open(path)) {
    if (file_.ok())
        return;
    if (line == OpenFailureLine::StandardOutput)
        throw OutputNotOpened(path, kind, file_.reason());
    throw generationError(cannotOpenOutputText(path, kind) + ": " + file_.reason());
}

void OutputFile::close() {
    if (!file_.write(text_.str()) || !file_.finish())
        cannotWriteOutput(file_.path(), file_.reason());
}

} // namespace Plg
