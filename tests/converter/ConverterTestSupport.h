// Helpers of the converter tests: temporary directories, fixtures, text edits and runs of the
// converters in-process.
#ifndef TESTS_CONVERTER_CONVERTERTESTSUPPORT_H
#define TESTS_CONVERTER_CONVERTERTESTSUPPORT_H

#include "converter/archlang/ArchitectureFile.h"
#include "tests/support/ProcessRunner.h"

#include <memory>
#include <string>
#include <vector>

namespace ordotest {

using TempDir = testing_support::TextTempDir;
using testing_support::readFile;
using testing_support::writeFile;

bool fileExists(const std::string &path);
std::string fixture(const std::string &name);

// Replaces the first occurrence of `from`, which must be present.
std::string edit(std::string text, const std::string &from, const std::string &to);
// The line (from 1) on which `needle` first stands.
int lineOf(const std::string &text, const std::string &needle);

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs a converter with the given arguments (the program name is added).
using Runner = int (*)(int, const char *const *, std::ostream &, std::ostream &);
RunResult runTool(Runner runner, const std::vector<std::string> &arguments);

// Parses a text; the model lives in the returned container.
struct Parsed {
    std::unique_ptr<ordo::ArchitectureFile> model;
};
Parsed parseText(const std::string &text);

// The output file's text without its notice lines (those with a date) .
std::string withoutNotice(const std::string &text);

} // namespace ordotest

#endif
