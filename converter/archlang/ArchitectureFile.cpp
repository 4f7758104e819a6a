#include "converter/archlang/ArchitectureFile.h"

#include "common/tool_error.h"
#include "converter/archlang/ArchParseContext.h"

#include <cstdio>
#include <memory>

namespace ordo {

void ArchitectureFile::parse(const std::string &path, QuotedTexts texts) {
    // A file that opens but cannot be read (a directory) is reported like one that cannot be
    // opened: either way the run has no text to convert.
    const std::string unreadable =
        "The architecture file cannot be opend.\nfilename: " + path + "\n";
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(path.c_str(), "rb"),
                                                        &std::fclose);
    if (!in)
        throw orvane::ToolError(unreadable, 255);
    std::string text;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0)
        text.append(chunk, got);
    if (std::ferror(in.get()))
        throw orvane::ToolError(unreadable, 255);
    parseText(text, texts);
}

void ArchitectureFile::parseText(const std::string &text, QuotedTexts texts) {
    ArchParseContext context(*this, texts == QuotedTexts::Xml);
    context.run(text);
}

} // namespace ordo
