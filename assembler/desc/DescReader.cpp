#include "assembler/desc/DescReader.h"

#include "DescGrammar.hpp"
#include "assembler/core/InputFile.h"
#include "assembler/desc/DescContext.h"
#include "common/flex_scanner.h"
#include "common/scan_text.h"
#include "common/tool_error.h"

// flex's header names the token value type by its default name.
#define YYSTYPE DES_STYPE
#include "DescScanner.hpp"
#undef YYSTYPE

#include <climits>

namespace zorp {

void readDescription(const std::string &text, const std::string &name, DescTables &tables,
                     orvane::InputExtent extent) {
    if (text.size() > std::size_t(INT_MAX) - 2)
        throw orvane::ToolError("read error on " + name + "\n", 2);
    DescContext ctx(name, tables);
    orvane::FlexScanner<DescContext, des_lex_init_extra, des_lex_destroy> scanner(&ctx);
    // One buffer for the whole text: a token is never rescanned as more input arrives. NUL
    // bytes are scanned through a stand-in (see common/scan_text.h).
    orvane::ScanText scanned(text.data(), text.size());
    ctx.setScanText(&scanned);
    des__scan_buffer(scanned.data(), scanned.size(), scanner.get());
    if (!extent.parseDecides(scanned, [&] { des_parse(ctx, scanner.get()); }))
        failRead(name);
    tables.fileName = name;
    tables.lastLine = ctx.line;
}

void readDescriptionFile(const std::string &path, DescTables &tables) {
    const InputText input = readInputFile(path);
    readDescription(input.text, path, tables, input.extent);
}

} // namespace zorp
