// What the scanner and the parser of a design file share: the line counter, where a stray
// quote is echoed, where warnings go, and the first error that stopped the parse.
#ifndef ORVANE_DESIGNTOOLS_DESIGNPARSESTATE_H
#define ORVANE_DESIGNTOOLS_DESIGNPARSESTATE_H

#include "designtools/designfile/DesignCell.h"

#include <ostream>
#include <string>

namespace dt {

struct DesignParseState {
    std::ostream &out;
    std::ostream &err;
    int line = 1;
    rw_cell *root = nullptr;
    std::string error; // the message of rw_syntax_error, empty while the parse goes on
    void *scanner = nullptr;
    bool emptyItemsAllowed = true; // the estimator's component files have no empty items
};

} // namespace dt

#endif
