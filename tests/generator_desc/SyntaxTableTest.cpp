// What the grammar refuses: each edit of the base description is a syntax error at the
// offending token's line.
#include "BaseDescription.h"
#include "DescriptionRunner.h"
#include "FakeModelDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PlgTest {
namespace {

std::string header(int code, const std::string &path, int line) {
    return "pilgo error: code " + std::to_string(code) + " : " + path + "(" + std::to_string(line) +
           ")\n";
}

TEST(DescriptionSyntax, RefusedConstructs) {
    struct SyntaxCase {
        std::vector<Edit> edits;
        int line;
        const char *token;
    };
    // The expected token is the first one the grammar cannot go on with, which may come after the
    // odd text: "r = (ir);" fails only at the semicolon. "num_stages 02;" fails at "2" because the
    // scanner splits a leading zero off as a number of its own.
    const std::vector<SyntaxCase> cases = {
        {{{"\n}\n", "\n};\n"}}, 43, ";"},
        {{{"for_synthesis { design_level \"rt\";\nparameter \"bit_width=8\"; }; };", "};"}},
         23,
         "}"},
        {{{"ir = IR.read();", "ir = IR.read(); wire x;"}}, 41, "wire"},
        {{{"r = ir[25:21];", "r = ir & ir & ir;"}}, 41, "&"},
        {{{"r = ir[25:21];", "r = (ir);"}}, 41, ";"},
        {{{"r = ir[25:21];", "r = GPR.read(ir & ir);"}}, 41, "&"},
        {{{"r = ir[25:21];", "r = ir & '1';"}}, 41, "'1'"},
        {{{"catch_interrupt EXT { };", "catch_interrupt EXT { throw OVF; };"}}, 35, "throw"},
        {{{"catch_interrupt EXT { };", "catch_interrupt EXT { x = [c] GPR.read(); };"}}, 35, "["},
        {{{"r = ir[25:21];", "r = saved_pc;"}}, 41, "saved_pc"},
        {{{"stage 1 : { };\nstage 2 : { wire [31:0] ir; wire [4:0] r; wire [31:0] v;\n"
           "ir = IR.read(); r = ir[25:21]; v = GPR.read(r); };\n",
           ""}},
         39,
         "}"},
        {{{"num_stages 2;", "num_stages 02;"}}, 2, "2"},
    };
    for (const SyntaxCase &c : cases) {
        FakeModelDatabase db = makeFixtureDatabase();
        const std::string text =
            applyEdits(kBaseDescription, c.edits.data(), static_cast<int>(c.edits.size()));
        const ParseOutcome outcome = parseDescription(text, db);
        SCOPED_TRACE(c.edits.front().to);
        EXPECT_EQ(outcome.code, 27);
        // Only the first line is compared here, as the rest varies with the case. Without a
        // newline in the report, npos + 1 wraps to 0 and the empty string fails the comparison.
        EXPECT_EQ(outcome.report.substr(0, outcome.report.find('\n') + 1),
                  header(27, outcome.path, c.line));
        // The full stop and newline close the match, so an expected "2" is not satisfied by a
        // longer token that starts with it.
        EXPECT_NE(outcome.report.find("error token: " + std::string(c.token) + ".\n"),
                  std::string::npos)
            << outcome.report;
    }
}

// A byte that no token starts with, NUL and 8-bit bytes included, is the error token of a syntax
// error at its line; the scanner never copies it to standard output. In a comment it is skipped.
TEST(DescriptionSyntax, UnexpectedBytes) {
    // The inserted text is a std::string with an explicit length where it holds a NUL, since a
    // plain literal would be cut there.
    const struct {
        std::string inserted;
        int code;
        std::string token; // a NUL ends the token's text
    } cases[] = {
        {std::string(1, '\0'), 27, ""},
        {"\x01", 27, "\x01"},
        {"$", 27, "$"},
        {"\xff", 27, "\xff"},
        {"@`", 27, "@"},
        {std::string("/* \0\x01$ */", 9), 0, ""},
    };
    const std::string base = kBaseDescription;
    const std::size_t at = base.find("num_stages 2;");
    // Stops the test here, because substr would throw on npos.
    ASSERT_NE(at, std::string::npos);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inserted);
        FakeModelDatabase db = makeFixtureDatabase();
        // The capture encloses the parse alone and is ended before the other checks, so their
        // output is not mixed in.
        testing::internal::CaptureStdout();
        const ParseOutcome outcome =
            parseDescription(base.substr(0, at) + c.inserted + base.substr(at), db);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(outcome.code, c.code) << outcome.report;
        if (c.code == 0)
            continue;
        // The whole report is compared, including its two different line numbers: 2 in the header
        // and 3 in the message. For "@`" only the first byte is named.
        EXPECT_EQ(outcome.report, header(27, outcome.path, 2) +
                                      "syntax error: instruction: , stage: 1, line: 3,\n"
                                      "error token: " +
                                      c.token + ".\n");
    }
}

TEST(DescriptionSyntax, CommentHeaderLinesAreNotCounted) {
    FakeModelDatabase db = makeFixtureDatabase();
    const Edit edit{"num_stages 2;", "num_stages 0;"};
    const std::string text =
        "// header one\n// header two\n" + applyEdits(kBaseDescription, &edit, 1);
    const ParseOutcome outcome = parseDescription(text, db);
    EXPECT_EQ(outcome.report, header(29, outcome.path, 2) + "out range of 'num_stages'.\n");
}

} // namespace
} // namespace PlgTest
