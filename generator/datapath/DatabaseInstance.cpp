#include "generator/datapath/DatabaseInstance.h"

#include "common/file_handle.h"
#include "common/tool_error.h"
#include "generator/core/GeneratorErrors.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace Plg {

namespace {

std::string quoted(const String &text) { return std::string("`") + text.c_str() + "'"; }

// A file the model database writes into, beside the output it stands for, removed when done.
class ScratchFile {
public:
    explicit ScratchFile(const std::string &output) {
        const std::size_t slash = output.rfind('/');
        const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
        std::string pattern = output.substr(0, base) + "." + output.substr(base) + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            error_ = errno;
            return;
        }
        ::close(fd);
        path_ = pattern;
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    ~ScratchFile() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    bool ok() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    int error() const { return error_; }

private:
    std::string path_;
    int error_ = 0;
};

} // namespace

void writeDatabaseInstance(ModelDatabase &database, RunOutputs &outputs,
                           const DatabaseInstanceRequest &request) {
    database.setDefaultLanguage(request.defaultLanguage);

    int level = 0;
    if (int rc = database.convertDesignLevel(request.designLevel, level))
        throw generationError("unknown design level " + quoted(request.designLevel) +
                              " of database component " + quoted(request.name) +
                              " (model database error " + std::to_string(rc) + ").");

    String modelPath;
    if (int rc = database.search(request.modelName, modelPath))
        throw generationError("cannot find model " + quoted(request.modelName) +
                              " of database component " + quoted(request.name) +
                              " in the model database (model database error " + std::to_string(rc) +
                              ").");

    const std::string output = request.outputFile.c_str();
    ScratchFile scratch(output);
    if (!scratch.ok())
        cannotWriteOutput(output, orvane::errnoText(scratch.error()));
    if (int rc = database.writeInstance(scratch.path().c_str(), modelPath, level, request.language,
                                        request.options))
        throw generationError("cannot write the instance of database component " +
                              quoted(request.name) + " into " + quoted(request.outputFile) +
                              " (model database error " + std::to_string(rc) + ").");

    std::string text;
    if (orvane::readWholeFile(scratch.path().c_str(), text) != orvane::ReadStatus::Ok)
        cannotWriteOutput(output, orvane::errnoText(EIO));
    orvane::PendingFile &file = outputs.open(output);
    if (!file.write(text))
        cannotWriteOutput(output, file.reason());
}

} // namespace Plg
