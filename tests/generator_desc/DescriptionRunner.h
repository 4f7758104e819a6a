// Runs the description front end on a text, as the generator does on a file.
#ifndef TESTS_GENERATOR_DESC_DESCRIPTIONRUNNER_H
#define TESTS_GENERATOR_DESC_DESCRIPTIONRUNNER_H

#include "generator/core/ModelDatabase.h"

#include <string>

namespace PlgTest {

struct ParseOutcome {
    int code;             // the exit status of the run: 0 or the error code
    std::string report;   // what reportError prints for the code
    std::string messages; // what the parse gave its diagnostics (the warnings)
    std::string path;     // the description file
};

// Writes `text` to a description file, resets the description model and the error state,
// sets the options and parameters of a run (model type, instruction_width 32) and parses it.
ParseOutcome parseDescription(const std::string &text, Plg::ModelDatabase &db,
                              const char *modelType = "syn");

// Applies edits (each replaces the first occurrence of `from`, which must be present).
struct Edit {
    const char *from;
    const char *to;
};
std::string applyEdits(std::string text, const Edit *edits, int count);

} // namespace PlgTest

#endif
