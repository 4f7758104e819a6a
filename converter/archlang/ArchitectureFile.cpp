#include "converter/archlang/ArchitectureFile.h"

#include "common/file_handle.h"
#include "common/tool_error.h"
#include "converter/archlang/ArchParseContext.h"

namespace ordo {

void ArchitectureFile::parse(const std::string &path, QuotedTexts texts) {
    // A file that opens but cannot be read (a directory) is reported like one that cannot be
    // opened: either way the run has no text to convert.
    std::string text;
    if (orvane::readTextFile(path.c_str(), text) != orvane::ReadStatus::Ok)
        throw orvane::ToolError("The architecture file cannot be opend.\nfilename: " + path + "\n",
                                255);
    parseText(text, texts);
}

void ArchitectureFile::parseText(const std::string &text, QuotedTexts texts) {
    ArchParseContext context(*this, texts == QuotedTexts::Xml);
    context.run(text);
}

} // namespace ordo
