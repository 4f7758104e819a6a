// Reading the processor description file.
//
// The file is read whole into memory and its "//" comment header skipped; the description
// scanner then reads `DescriptionInput::text` from `DescriptionInput::start` on, with
// lineNumber counting from 1 there.
#ifndef PLG_PROCESSORDESCRIPTION_H
#define PLG_PROCESSORDESCRIPTION_H

#include "common/input_extent.h"
#include "generator/core/Diagnostics.h"
#include "generator/core/ModelDatabase.h"

#include <cstddef>
#include <string>

namespace Plg {

struct DescriptionInput {
    std::string text;      // the whole file
    std::size_t start = 0; // first character after the comment header
    bool closeFailed = false;
    orvane::InputExtent extent; // `text` may be the first lines of a longer stream
};

// Reads the file at `path` into `input` and skips its header; 0, or 24 with the path in error
// argument 0 when the file cannot be opened or read. An input cut short is parsed for an error
// in its first lines; without one it gives 24 as well.
int readDescriptionInput(const char *path, DescriptionInput &input);

// Reads and parses the description file named by option 3, building the description model
// and asking `db` for the models of its resources; 0 or an error code (24, 25, 26, or the code
// the grammar set). Its warnings go to `diagnostics`.
int parseProcessorDescription(ModelDatabase &db, Diagnostics &diagnostics);

// The same with the program's model database (defaultModelDatabase).
int parseProcessorDescription(Diagnostics &diagnostics);

// The model database of the program.
ModelDatabase &defaultModelDatabase();

} // namespace Plg

#endif
