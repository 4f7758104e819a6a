/*
 * Reads an architecture file whole into memory and hands the text to an ArchParseContext, which
 * gets this object to work on.
 */
#include "converter/ArchitectureFile.h"

#include "converter/FatalError.h"
#include "converter/archlang/ArchParseContext.h"

#include <cstdio>
#include <memory>

namespace ordo {

void ArchitectureFile::parse(const std::string &path, std::ostream &stray) {
    // The unique_ptr closes the file on every way out, including the throws.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(path.c_str(), "rb"),
                                                        &std::fclose);
    if (!in)
        throw FatalError{255, "The architecture file cannot be opend.\nfilename: " + path + "\n"};
    std::string text;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0)
        text.append(chunk, got);
    // A read error also ends the loop with 0 bytes, so it must be told apart from the end of the
    // file.
    if (std::ferror(in.get()))
        throw FatalError{2, "input in flex scanner failed\n"};
    parseText(text, stray);
}

void ArchitectureFile::parseText(const std::string &text, std::ostream &stray) {
    ArchParseContext context(*this, stray);
    context.run(text);
}

} // namespace ordo
