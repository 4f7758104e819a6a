#include "assembler/source/SourceReader.h"

#include "SourceGrammar.hpp"
#include "assembler/core/InputFile.h"
#include "assembler/source/SourceContext.h"
#include "common/flex_scanner.h"
#include "common/scan_text.h"
#include "common/tool_error.h"

// flex's header names the token value type by its default name.
#define YYSTYPE SRC_STYPE
#include "SourceScanner.hpp"
#undef YYSTYPE

#include <climits>

namespace zorp {

void readSource(const std::string &text, const std::string &name, const DescTables &tables,
                Program &program, Settings &settings, const RunStreams &streams,
                orvane::InputExtent extent) {
    if (text.size() > std::size_t(INT_MAX) - 2)
        throw orvane::ToolError("read error on " + name + "\n", 2);
    SourceContext ctx(name, tables, program, settings, streams);
    orvane::FlexScanner<SourceContext, src_lex_init_extra, src_lex_destroy> scanner(&ctx);
    // One buffer for the whole text: a token is never rescanned as more input arrives.
    // NUL bytes are scanned through a stand-in (see common/scan_text.h).
    orvane::ScanText scanned(text.data(), text.size());
    ctx.setScanText(&scanned);
    src__scan_buffer(scanned.data(), scanned.size(), scanner.get());
    if (!extent.parseDecides(scanned, [&] { src_parse(ctx, scanner.get()); }))
        failRead(name);
}

} // namespace zorp
