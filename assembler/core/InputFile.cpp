/*
 * Loads a whole input file and turns failures into ToolError exceptions; a text that was cut short
 * is still returned, with `extent` telling the caller so.
 */
#include "assembler/core/InputFile.h"

#include "common/file_handle.h"
#include "common/tool_error.h"

#include <filesystem>

namespace zorp {

InputText readInputFile(const std::string &path) {
    InputText input;
    const orvane::ReadStatus status = orvane::readTextFile(path.c_str(), input.text);
    input.extent = orvane::InputExtent(status);
    if (status == orvane::ReadStatus::Ok || input.extent.cut())
        return input;
    // A directory may open and fail only when read, so it is tested for here and reported like a
    // failed open.
    std::error_code error;
    if (status == orvane::ReadStatus::OpenFailed || std::filesystem::is_directory(path, error))
        throw orvane::ToolError("could not open " + path + "\n", 255);
    failRead(path);
}

void failRead(const std::string &path) {
    throw orvane::ToolError("read error on " + path + "\n", 2);
}

} // namespace zorp
