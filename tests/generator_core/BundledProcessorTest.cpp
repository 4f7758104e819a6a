// The bundled processor description runs through the generator's front end and checks against
// the bundled model database; an edit that breaks one check ends the run with that check's
// messages and status 255.
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Runs the generator program on the bundled processor description and compares its exit status and
// its exact error output. Both tests go through runOn(), which sets up a fresh directory for each
// run, so no run sees the files of another. The first test passes the description as it is; the
// second applies small text edits to it, each case starting again from the unedited text.
const std::string kProcessor = EXAMPLE_PROCESSOR;

// Only the first occurrence is replaced. A missing `from` is recorded as a test failure and the
// text comes back unchanged, which shows that the description has drifted from the edit and not
// that a check has stopped working.
std::string edited(std::string text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

RunResult runOn(const std::string &description) {
    TempDir dir;
    writeFile(dir.path() / "arch.param", readFile(kProcessor + "/arch.param"));
    writeFile(dir.path() / "processor.desc", description);
    // The file names and the output directory "." are relative, so they refer to the temporary
    // directory passed as the last argument.
    return runProgram(PILGO_VERILOG, {"-d", ".", "arch.param", "processor.desc"}, dir.path());
}

TEST(BundledProcessor, GeneratesWithoutErrorOrWarning) {
    const RunResult r = runOn(readFile(kProcessor + "/processor.desc"));
    EXPECT_EQ(0, r.status) << r.err;
    // Comparing the whole error output also rules out warnings, which would not change the status.
    EXPECT_EQ("Generating model was finished.\n", r.err);
}

TEST(BundledProcessor, EachCheckEndsTheRunWith255) {
    const std::string base = readFile(kProcessor + "/processor.desc");
    const struct {
        // Pairs of text to find and its replacement, applied in order. The last case needs two:
        // dropping the reset declaration alone would leave its handler behind for an interrupt
        // that is no longer declared.
        std::vector<std::pair<std::string, std::string>> edits;
        std::string err;
    } cases[] = {
        {{{"opecode fn = \"100010\";", "opecode fn = \"100000\";"}},
         "pilgo: error: illegal opecode: cannot distinguish ADD from SUB.\n"},
        {{{"    b = GPR.read2(rt);", "    b = GPR.read(rt);"}},
         "pilgo: error: violated function execution: instruction: ADD stage: 2: \n"
         "error functions: \n  GPR.read()\n  GPR.read()\n"},
        {{{"internal_interrupt ILLEGAL { cause_condition_type decode_error; };",
           "internal_interrupt ILLEGAL { cause_condition_type decode_error; };\n"
           "internal_interrupt OVF { cause_condition_type instr_specific; };\n"
           "catch_interrupt OVF { };"}},
         "pilgo: error: unused interrupt: 'OVF' is not used in any instruction.\n"},
        {{{"reset_interrupt RESET { cause_condition { port rst; active_value '1'; }; };\n", ""},
          {"catch_interrupt RESET { wire [31:0] zero;\n"
           "  zero = \"00000000000000000000000000000000\";\n"
           "  null = PC.load(zero);\n"
           "  null = MSR.write(zero);\n"
           "};\n",
           ""}},
         "pilgo: error: use_interrupt is \"yes\", but the description declares no "
         "reset_interrupt.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edits.front().second);
        std::string text = base;
        for (const auto &edit : c.edits)
            text = edited(text, edit.first, edit.second);
        const RunResult r = runOn(text);
        EXPECT_EQ(255, r.status);
        // The full text is compared, so a second message, or one from a different check, fails the
        // case as well.
        EXPECT_EQ(c.err, r.err);
    }
}

} // namespace
