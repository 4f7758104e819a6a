#include "generator/writers/common/OutputFile.h"

#include "generator/hdl/GenerationError.h"
#include "generator/hdl/ModuleName.h"

namespace Plg {

std::string outputFilePath(const String &outDir, const String &name, const char *extension) {
    if (!isModuleName(name.c_str()))
        throw GenerationError(std::string("invalid module name `") + name.c_str() +
                              "': only letters, digits and '_' may form an output file name.");
    std::string path = outDir.length() > 0 ? outDir.c_str() : "./";
    if (path.back() != '/')
        path += '/';
    return path + name.c_str() + extension;
}

OutputFile::OutputFile(const std::string &path, const char *kind)
    : path_(path), out_(path, std::ios::out | std::ios::trunc) {
    if (!out_.is_open()) {
        std::string message = "cannot open output file";
        if (kind)
            message += std::string(" (") + kind + ")";
        throw GenerationError(message + " `" + path_ + "'");
    }
}

void OutputFile::close() {
    out_.flush();
    const bool written = out_.good();
    out_.close();
    if (!written || out_.fail())
        throw GenerationError("cannot write output file `" + path_ + "'");
}

} // namespace Plg
