#include "converter/archlang/ArchitectureFile.h"

#include "common/file_handle.h"
#include "common/input_extent.h"
#include "common/tool_error.h"
#include "converter/archlang/ArchParseContext.h"

namespace ordo {

void ArchitectureFile::parse(const std::string &path, QuotedTexts texts) {
    // A file that opens but cannot be read (a directory) is reported like one that cannot be
    // opened: either way the run has no text to convert.
    // A stream past the bound is parsed for an error in its first lines; without one it is
    // reported the same way.
    std::string text;
    const orvane::ReadStatus status = orvane::readTextFile(path.c_str(), text);
    const orvane::InputExtent extent(status);
    if ((status != orvane::ReadStatus::Ok && !extent.cut()) ||
        !ArchParseContext(*this, texts == QuotedTexts::Xml).run(text, extent))
        throw orvane::ToolError("The architecture file cannot be opend.\nfilename: " + path + "\n",
                                255);
}

void ArchitectureFile::parseText(const std::string &text, QuotedTexts texts) {
    ArchParseContext context(*this, texts == QuotedTexts::Xml);
    context.run(text);
}

} // namespace ordo
