#include "assembler/core/InputFile.h"

#include "common/file_handle.h"
#include "common/tool_error.h"

#include <filesystem>

namespace zorp {

std::string readInputFile(const std::string &path) {
    std::string text;
    const orvane::ReadStatus status = orvane::readTextFile(path.c_str(), text);
    if (status == orvane::ReadStatus::Ok)
        return text;
    std::error_code error;
    if (status == orvane::ReadStatus::OpenFailed || std::filesystem::is_directory(path, error))
        throw orvane::ToolError("could not open " + path + "\n", 255);
    throw orvane::ToolError("read error on " + path + "\n", 2);
}

} // namespace zorp
