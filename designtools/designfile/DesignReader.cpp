/*
 * Turns design text into a tree of cells by running a flex scanner and a generated parser over one
 * shared DesignParseState. Both file overloads end in rw_parse_design_text, which drops the
 * comment header, hands the rest to the scanner and then runs the parse. The parse leaves its root
 * and its error in the state, and the outcome is either a DesignTree or an exception.
 */
#include "designtools/designfile/DesignReader.h"

#include "common/file_handle.h"
#include "common/flex_scanner.h"
#include "common/tool_error.h"
#include "designtools/designfile/DesignParseState.h"

#include "DesignGrammar.hpp"
// The scanner's header names the parser's value type by flex's default name.
#define YYSTYPE RWDESIGNSTYPE
#include "DesignScanner.hpp"

#include <cstdint>
#include <new>

namespace dt {
namespace {

// The header of "//" lines ends at the first line that does not begin with them.
std::size_t skipCommentHeader(const std::string &text) {
    // The position stays within the text, since a newline at the very end gives pos == size, where
    // compare sees an empty rest and the loop stops. "// a\n// b\nx" gives 10, the index of "x".
    std::size_t pos = 0;
    while (text.compare(pos, 2, "//") == 0) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return text.size();
        pos = end + 1;
    }
    return pos;
}

using Scanner = orvane::FlexScanner<DesignParseState, rwdesignlex_init_extra, rwdesignlex_destroy>;

} // namespace

DesignTree rw_parse_design_text(const std::string &text, std::ostream &out, std::ostream &err,
                                Dialect dialect, orvane::InputExtent extent,
                                const std::string &unreadMessage) {
    const std::size_t start = skipCommentHeader(text);
    // Only the part after the header counts towards the limit.
    if (text.size() - start > static_cast<std::size_t>(INT32_MAX))
        throw orvane::ToolError("design file too large\n", 1);
    DesignParseState state{out, err, 1, nullptr, {}, nullptr};
    state.textCut = extent.cut();
    Scanner scanner(&state);
    state.scanner = scanner.get();
    // NUL bytes are scanned through a stand-in (see common/scan_text.h).
    orvane::ScanText scanned(text.data() + start, text.size() - start);
    state.scanned = &scanned;
    startDesignScan(scanned, scanner.get());
    bool failed = false;
    // A false result means the parse of a cut text settled nothing, so even a tree it built is
    // dropped and the caller's unread message is thrown.
    if (!extent.parseDecides(scanned, [&] {
            // A recorded error counts as failure even when the parser returns 0.
            failed = rwdesignparse(state) != 0 || !state.error.empty();
            // The parser has freed what it held: the failure is left to the caller.
            if (state.outOfMemory)
                throw std::bad_alloc();
        })) {
        rw_free_tree(state.root);
        throw orvane::ToolError(unreadMessage, 1);
    }
    if (failed) {
        rw_free_tree(state.root);
        // The nesting case replaces whatever message was recorded, so this must come before the
        // suffix is added: the converter ends with "memory exhausted: items nest deeper than 1000
        // levels".
        if (state.error == "memory exhausted" || state.tooDeep)
            state.error =
                dialect == Dialect::Estimator ? "parser stack overflow" : "memory exhausted";
        // The estimator calls every malformed list a syntax error.
        if (state.error == "parse error" && dialect == Dialect::Estimator)
            state.error = "syntax error";
        if (state.tooDeep)
            state.error += orvane::format(": items nest deeper than %d levels", kMaxDesignNesting);
        throw orvane::ToolError(
            orvane::format("%d: %s\n", state.line,
                           state.error.empty() ? "syntax error" : state.error.c_str()),
            1);
    }
    return DesignTree(state.root);
}

DesignTree rw_read_design_file(const std::string &path, const std::string &unreadMessage,
                               std::ostream &out, std::ostream &err, Dialect dialect) {
    std::string text;
    const orvane::ReadStatus status = orvane::readTextFile(path.c_str(), text);
    const orvane::InputExtent extent(status);
    // A cut text is still parsed, because a syntax error in the lines that were read takes
    // precedence over the unread message.
    if (status != orvane::ReadStatus::Ok && !extent.cut())
        throw orvane::ToolError(unreadMessage, 1);
    return rw_parse_design_text(text, out, err, dialect, extent, unreadMessage);
}

DesignTree rw_read_design_file(const std::string &path, std::ostream &out, std::ostream &err,
                               Dialect dialect) {
    return rw_read_design_file(path, orvane::format("can't open: %s\n", path.c_str()), out, err,
                               dialect);
}

} // namespace dt
