/*
 * Checks the exact text that errorReportText() produces for an error code, and how mapVornError()
 * turns a result into a code and arguments. The text depends on global state as well as on the
 * code: the file names in optionTable, errorLine, inInterruptBehavior and the errorArguments
 * slots. The fixture sets all of these before each test, and a test then changes single values to
 * reach another wording.
 */
#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"

#include <gtest/gtest.h>

#include <string>

using namespace Plg;

namespace {

class ErrorReportTest : public testing::Test {
protected:
    void SetUp() override {
        // Cleared first because Map::insert() keeps an existing entry, so file names left by
        // earlier code would otherwise stay.
        optionTable.clear();
        optionTable.insert(OPT_ARCH_PARAM_FILE, "p.txt");
        optionTable.insert(OPT_PROC_DESC_FILE, "cpu.desc");
        errorLine = 17;
        inInterruptBehavior = false;
        // Every slot gets a different text, so an argument printed in the wrong place shows up in
        // the comparison.
        const char *args[kErrorArgumentCount] = {"a0", "a1", "a2", "a3", "a4",
                                                 "a5", "a6", "a7", "a8", "a9"};
        for (int i = 0; i < kErrorArgumentCount; ++i)
            errorArguments[i] = args[i];
    }
    // Empties the options and resets the flag; errorLine and errorArguments keep their last values
    // until the next SetUp().
    void TearDown() override {
        optionTable.clear();
        inInterruptBehavior = false;
    }
};

// Three headers occur: the code alone (4, 24, 26), the code with the parameter file (12, 23), and
// the code with the description file and line (35). Codes 0 and 1 give no text at all.
TEST_F(ErrorReportTest, HeadersByCodeRange) {
    EXPECT_EQ("", errorReportText(0));
    EXPECT_EQ("", errorReportText(1));
    EXPECT_EQ("pilgo error: code 4\nunjust num of argument.\n", errorReportText(4));
    EXPECT_EQ("pilgo error: code 12 : p.txt\nunknown parameter key \"a0\".\n", errorReportText(12));
    EXPECT_EQ("pilgo error: code 23 : p.txt\ninvalid contents file.\n", errorReportText(23));
    EXPECT_EQ("pilgo error: code 24\ncannot open proc_desc_file \"a0\".\n", errorReportText(24));
    EXPECT_EQ("pilgo error: code 26\nsystem error.\n", errorReportText(26));
    // The codes no test input can provoke (a refused default, a failed close).
    EXPECT_EQ("pilgo error: code 2\nsystem error, cannot initialized option table.\n",
              errorReportText(2));
    EXPECT_EQ("pilgo error: code 11\ncannot close arch_param_file \"a0\".\n", errorReportText(11));
    EXPECT_EQ("pilgo error: code 25\ncannot close proc_desc_file \"a0\".\n", errorReportText(25));
    EXPECT_EQ("pilgo error: code 35 : cpu.desc(17)\nduplicate resource name, resource: a0.\n",
              errorReportText(35));
    // 112 is the first code past the last known message, 111; such codes still get the header with
    // the description file and line.
    for (unsigned code : {112u, 1000u})
        EXPECT_EQ("pilgo error: code " + std::to_string(code) + " : cpu.desc(17)\nunknown error.\n",
                  errorReportText(code));
}

TEST_F(ErrorReportTest, FormsAndArgumentOrder) {
    EXPECT_EQ("pilgo error: code 27 : cpu.desc(17)\n"
              "syntax error: a0: a1, stage: a2, line: a3,\nerror token: a4.\n",
              errorReportText(27));
    EXPECT_EQ("pilgo error: code 28 : cpu.desc(17)\n"
              "parser errora0: a1, stage: a2, line: a3,\nerror token: a4, msg: a5.\n",
              errorReportText(28));
    // Argument 2 is the stage in these two messages. The text "0" there replaces "stage: a2" by
    // "variable".
    errorArguments[2] = "0";
    EXPECT_EQ("pilgo error: code 27 : cpu.desc(17)\n"
              "syntax error: a0: a1, variable, line: a3,\nerror token: a4.\n",
              errorReportText(27));
    EXPECT_EQ("pilgo error: code 28 : cpu.desc(17)\n"
              "parser errora0: a1, variable, line: a3,\nerror token: a4, msg: a5.\n",
              errorReportText(28));
    // Put back so that the checks that follow start from the distinct slot texts again.
    errorArguments[2] = "a2";

    EXPECT_EQ("pilgo error: code 79 : cpu.desc(17)\n"
              "undefined variable: instruction: a0 stage: a1 line: a2\nerror variable: a3.\n",
              errorReportText(79));
    inInterruptBehavior = true;
    // The interrupt wording leaves out the stage, so a1 does not appear, while a2 and a3 keep
    // their meaning.
    EXPECT_EQ("pilgo error: code 79 : cpu.desc(17)\n"
              "undefined variable: interrupt: a0 line: a2\nerror variable: a3.\n",
              errorReportText(79));
    // Inside a handling block 81 names the handler.
    EXPECT_EQ("pilgo error: code 81 : cpu.desc(17)\ninvalid operand, interrupt: a0, line: a2.\n",
              errorReportText(81));
    inInterruptBehavior = false;
    EXPECT_EQ(
        "pilgo error: code 81 : cpu.desc(17)\ninvalid operand, instr: a0, stage: a1, line: a2.\n",
        errorReportText(81));

    // This message prints its arguments in reverse, a1 before a0.
    EXPECT_EQ("pilgo error: code 46 : cpu.desc(17)\n"
              "'program_counter' has no read() function : (a1) a0.\n",
              errorReportText(46));
    EXPECT_EQ("pilgo error: code 111 : cpu.desc(17)\n"
              "the same interrupt thrown at several stages: instruction: a0 stage: a1 line: a2\n"
              "error interrupt name: a3\nprevious definition: stage a4, instruction a5.\n",
              errorReportText(111));
}

TEST_F(ErrorReportTest, ArgumentTextIsNeverAFormat) {
    // If the argument were used as a format string, these sequences would be interpreted, and %n
    // would even write to memory.
    errorArguments[0] = "%s%n%d";
    EXPECT_EQ("pilgo error: code 12 : p.txt\nunknown parameter key \"%s%n%d\".\n",
              errorReportText(12));
}

TEST_F(ErrorReportTest, EveryMessageIsFilledAndEndsItsLine) {
    // The first pass covers the instruction wording with a stage, the second the interrupt wording
    // together with stage "0".
    for (int form = 0; form < 2; ++form) {
        inInterruptBehavior = form == 1;
        errorArguments[2] = form == 1 ? "0" : "a2";
        // Starts at 2 because codes 0 and 1 give an empty string, on which back() must not be
        // called.
        for (unsigned code = 2; code <= 111; ++code) {
            const std::string text = errorReportText(code);
            SCOPED_TRACE(code);
            // None of the arguments contains a percent sign, so one found here would be a
            // placeholder left unfilled.
            EXPECT_EQ(std::string::npos, text.find('%'));
            EXPECT_EQ('\n', text.back());
            EXPECT_EQ(std::string::npos, text.find("unknown error."));
        }
    }
}

TEST_F(ErrorReportTest, MapVornError) {
    const String model("lib/cls/alu"), level("rt"), params("bit_width=8");
    // Results 3 to 6 name the model in argument 1, with 5 and 6 sharing code 37. The other results
    // tested, 18 and -2, give code 39 with the number itself as text.
    struct {
        int result;
        int code;
        const char *arg1;
        const char *arg2;
    } table[] = {
        {3, 36, "lib/cls/alu", "keep"},
        {4, 38, "lib/cls/alu", "rt"},
        {5, 37, "lib/cls/alu", "bit_width=8"},
        {6, 37, "lib/cls/alu", "bit_width=8"},
        {18, 39, "18", "keep"},
        {-2, 39, "-2", "keep"},
    };
    for (const auto &row : table) {
        // Set again for each row to reveal whether slot 2 is written. Without it, the row for 18
        // would still see "bit_width=8" from the row before.
        errorArguments[2] = "keep";
        EXPECT_EQ(row.code, mapVornError(row.result, model, level, params)) << row.result;
        EXPECT_STREQ(row.arg1, errorArguments[1].c_str());
        EXPECT_STREQ(row.arg2, errorArguments[2].c_str());
    }
}

} // namespace
