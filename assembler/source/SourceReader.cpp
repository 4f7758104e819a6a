#include "assembler/source/SourceReader.h"

#include "SourceGrammar.hpp"
#include "assembler/source/SourceContext.h"
#include "common/flex_scanner.h"
#include "common/tool_error.h"

// flex's header names the token value type by its default name.
#define YYSTYPE SRC_STYPE
#include "SourceScanner.hpp"
#undef YYSTYPE

#include <algorithm>
#include <climits>

namespace zorp {

namespace {

// flex ends its buffers with NUL and rescans the current token from its start at every NUL
// inside it, so a comment or string of n NULs took n^2 steps. A byte of 0x80 to 0xff that the
// text does not hold, which no rule names, scans exactly as NUL does and stands in for it;
// -1 when the text holds no NUL (or every such byte).
int nulStandIn(const std::string &text) {
    bool present[256] = {};
    for (unsigned char c : text)
        present[c] = true;
    if (!present[0])
        return -1;
    for (int byte = 0x80; byte <= 0xff; ++byte)
        if (!present[byte])
            return byte;
    return -1;
}

} // namespace

void readSource(const std::string &text, const std::string &name, const DescTables &tables,
                Program &program, Settings &settings, const RunStreams &streams) {
    if (text.size() > std::size_t(INT_MAX) - 2)
        throw orvane::ToolError("read error on " + name + "\n", 2);
    SourceContext ctx(name, tables, program, settings, streams);
    orvane::FlexScanner<SourceContext, src_lex_init_extra, src_lex_destroy> scanner(&ctx);
    // One buffer for the whole text: a token is never rescanned as more input arrives.
    const int standIn = nulStandIn(text);
    if (standIn < 0) {
        src__scan_bytes(text.data(), int(text.size()), scanner.get());
    } else {
        std::string scanned = text;
        std::replace(scanned.begin(), scanned.end(), '\0', char(standIn));
        ctx.setNulStandIn(standIn);
        src__scan_bytes(scanned.data(), int(scanned.size()), scanner.get());
    }
    src_parse(ctx, scanner.get());
}

} // namespace zorp
