// What the scanner and the parser of a design file share: the line counter, where a stray
// quote is echoed, where warnings go, the nesting depth, and the first error that stopped the
// parse.
#ifndef ORVANE_DESIGNTOOLS_DESIGNPARSESTATE_H
#define ORVANE_DESIGNTOOLS_DESIGNPARSESTATE_H

#include "common/scan_text.h"
#include "designtools/designfile/DesignCell.h"

#include <ostream>
#include <string>

namespace dt {

// How deep items may nest in braces. Each level keeps up to five entries on the parser's
// stack (the list so far, a comma, the name, its option, the brace), so this depth stays
// well inside the stack's 10000 entries whatever the shape of the tree.
constexpr int kMaxDesignNesting = 1000;

// What the scanner throws when flex itself fails (an internal fault; memory it cannot have is
// a std::bad_alloc): the parse then stops at the current line like any other error, instead of
// flex ending the process.
struct ScannerFault {
    const char *message;
};

struct DesignParseState {
    std::ostream &out;
    std::ostream &err;
    int line = 1;
    rw_cell *root = nullptr;
    std::string error; // the message of rw_syntax_error, empty while the parse goes on
    void *scanner = nullptr;
    int depth = 0;        // braces open at the current token
    bool tooDeep = false; // the parse stopped at kMaxDesignNesting
    int tokenLine = 1;    // the line where the last word began
    // The text being scanned (see common/scan_text.h): where its NUL bytes lie, and whether
    // the scanner needed the text past its end.
    orvane::ScanText *scanned = nullptr;
    bool textCut = false;     // the text is the first lines of a longer input
    bool outOfMemory = false; // an allocation of the parse failed, which ended it
};

// Hands `text` to the scanner; memory the scanner cannot have for it throws std::bad_alloc
// and leaves nothing behind.
void startDesignScan(orvane::ScanText &text, void *scanner);

} // namespace dt

#endif
