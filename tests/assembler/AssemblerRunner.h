// Runs zorp on a source text in a fresh directory and splits what it printed.
#ifndef TESTS_ASSEMBLER_ASSEMBLERRUNNER_H
#define TESTS_ASSEMBLER_ASSEMBLERRUNNER_H

#include "tests/support/ProcessRunner.h"

#include <string>
#include <vector>

namespace asmtest {

std::string fixture(const std::string &name);

struct AsmRun {
    int status = -1;
    std::string out;     // standard output after the two notice lines
    std::string notices; // the two notice lines
    std::string err;
};

// Writes `source` as prog.s (and, when not empty, `description` as desc.des) into a fresh
// directory and runs zorp with `extra`, then -des <des> -src prog.s. `des` names a fixture
// unless `description` is given.
AsmRun assemble(const std::string &des, const std::string &source,
                const std::vector<std::string> &extra = {}, const std::string &description = "");

// Runs zorp with exactly these words in a fresh directory holding prog.s and the tiny
// description as tiny.des.
AsmRun runWords(const std::vector<std::string> &words, const std::string &source = "nop\n");

// The "LineNo" rows of a listing: the lines between the header and the first empty line.
std::vector<std::string> sourceRows(const std::string &listing);

} // namespace asmtest

#endif
