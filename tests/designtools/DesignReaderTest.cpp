// The design-file reader: the tree it builds, the scanner's corner cases and its messages.
#include "designtools/designfile/DesignReader.h"
#include "common/tool_error.h"
#include "designtools/designfile/DesignText.h"
#include "tests/support/ProcessorTimeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>

namespace {

using dt::rw_cell;

// The tree as text: name, then [type,active,title] when an option was set, then {children}.
void dump(const rw_cell *cell, std::string &out) {
    for (bool first = true; cell; cell = cell->next, first = false) {
        if (!first)
            out += ",";
        out += cell->name;
        if (cell->uitype || cell->uiactive || cell->uititle)
            out += "[" + std::to_string(cell->uitype) + "," + std::to_string(cell->uiactive) + "," +
                   cell->uititle.value_or("-") + "]";
        if (cell->child) {
            out += "{";
            dump(cell->child, out);
            out += "}";
        }
    }
}

struct ParseOutcome {
    std::string tree;
    std::string out;
    std::string err;
    std::string error; // the message that stopped the parse
};

ParseOutcome parse(const std::string &text, dt::Dialect dialect = dt::Dialect::Converter) {
    ParseOutcome outcome;
    std::ostringstream out, err;
    try {
        const dt::DesignTree tree = dt::rw_parse_design_text(text, out, err, dialect);
        dump(tree.root(), outcome.tree);
    } catch (const orvane::ToolError &error) {
        outcome.error = error.what();
    }
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Every byte of 0x80 to 0xff once.
std::string highBytes() {
    std::string bytes;
    for (int byte = 0x80; byte <= 0xff; ++byte)
        bytes += char(byte);
    return bytes;
}

const std::string kNuls(100000, '\0');

struct TreeCase {
    const char *text;
    const char *tree;
};

TEST(DesignReader, BuildsTheTreeInFileOrder) {
    const TreeCase cases[] = {
        {"", ""},
        {"  \n\t-- only a comment\n\n", ""},
        {"// header\n// header without line end", ""},
        {"Name [1, 0, Title] { Child1 { Value }, Leaf }", "Name[1,0,Title]{Child1{Value},Leaf}"},
        {"a {}", "a"},
        {"a { x { }, y { z {} } }", "a{x,y{z}}"},
        {"a { , b }", "a{b}"},                   // an empty first element is dropped
        {"\"OP-code\" { x }", "\"OP-code\"{x}"}, // quoted names keep their quotes
        {"a\\\"b", "a\\\"b"},                    // backslash-quote belongs to a word
        {"a--b { clk(2), 1.5 }", "a--b{clk(2),1.5}"},
        {"x { \"a\\\"b\" }", "x{\"a\\\"b\"}"}, // an escaped quote does not end a word
        {"x { \"a\\\" }", "x{\"a\\\"}"},       // no closing quote: up to the last escaped one
        {"x [abc, 1, t]", "x[0,1,t]"},
        {"top { --comment\n  y }", "top{y}"},
        {"w { a\r }", "w{a\r}"},
        {"--x", "--x"}, // two hyphens at the end, no line end
    };
    // The estimator reads the same grammar.
    for (const dt::Dialect dialect : {dt::Dialect::Converter, dt::Dialect::Estimator})
        for (const TreeCase &c : cases) {
            const ParseOutcome outcome = parse(c.text, dialect);
            EXPECT_EQ(outcome.error, "") << c.text;
            EXPECT_EQ(outcome.tree, c.tree) << c.text;
        }
}

TEST(DesignReader, LongListsAndDeepNestingStayOffTheCallStack) {
    std::string list = "top {";
    for (int i = 0; i < 200000; ++i)
        list += (i ? ",i" : "i") + std::to_string(i);
    list += "}";
    const ParseOutcome flat = parse(list);
    EXPECT_EQ(flat.error, "");
    EXPECT_EQ(flat.tree, "top{" + list.substr(5));
}

// Items nest 1000 levels whatever the tree's shape (a nested item first in its list or after
// others); one level more is refused by both dialects with the limit named.
TEST(DesignReader, NestingIsBoundedAtOneThousandLevels) {
    const auto nest = [](const char *open, int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        return text + "z" + std::string(static_cast<std::size_t>(levels), '}');
    };
    for (const char *open : {"a {", "a { x, y, ", "a [1, 0, t] {\n"}) {
        SCOPED_TRACE(open);
        for (const dt::Dialect dialect : {dt::Dialect::Converter, dt::Dialect::Estimator}) {
            std::ostringstream out, err;
            EXPECT_NO_THROW(dt::rw_parse_design_text(nest(open, 1000), out, err, dialect));
        }
        const std::string deeper = nest(open, 1001);
        const std::string line = std::to_string(
            1 + std::count(deeper.begin(), deeper.begin() + deeper.rfind('{'), '\n'));
        for (const auto &[dialect, message] :
             {std::pair(dt::Dialect::Converter, "memory exhausted"),
              std::pair(dt::Dialect::Estimator, "parser stack overflow")}) {
            std::ostringstream out, err;
            try {
                dt::rw_parse_design_text(deeper, out, err, dialect);
                ADD_FAILURE() << "accepted";
            } catch (const orvane::ToolError &error) {
                EXPECT_EQ(std::string(error.what()),
                          line + ": " + message + ": items nest deeper than 1000 levels\n");
                EXPECT_EQ(error.status(), 1);
            }
        }
    }
}

struct ErrorCase {
    std::string text;
    const char *message;
};

TEST(DesignReader, SyntaxErrorsNameTheLineAfterTheHeader) {
    // Its NUL bytes are scanned in linear time, far within the bound.
    const testing_support::ProcessorTimeLimit limit(testing_support::kLinearScanSeconds);
    const ErrorCase cases[] = {
        {"a, b", "1: syntax error\n"},
        {"a { b, }", "1: parse error\n"},
        {"a { b,, c }", "1: parse error\n"},
        {"a [1, 0]", "1: syntax error\n"},
        {"a [1, 0, \"t\"]", "1: syntax error\n"},
        {"a }", "1: syntax error\n"},
        {"a {\n b {\n", "3: syntax error\n"},
        {"// one\n// two\na {\nb,\nc,\n}\n", "4: parse error\n"},
        {"x { \"two\nlines\" }\n}", "3: syntax error\n"},
        // A NUL byte belongs to no token, in a word, a quoted word or alone.
        {std::string("a {\n b\0c }", 10), "2: syntax error\n"},
        {std::string("a {\n\n \"b\0\" }", 13), "3: syntax error\n"},
        {std::string("\0", 1), "1: syntax error\n"},
        // Many NULs beside every high byte: a high byte stays part of a word, a NUL does not.
        {"a {\n" + highBytes() + " --" + kNuls + "\n b" + highBytes() + '\0' + "c }",
         "3: syntax error\n"},
        {"a {\n \"x\n" + highBytes() + "\n" + kNuls + "\" }", "4: syntax error\n"},
    };
    for (const ErrorCase &c : cases) {
        const ParseOutcome outcome = parse(c.text);
        EXPECT_EQ(outcome.error, c.message) << c.text;
        EXPECT_EQ(outcome.out, "") << c.text; // nothing echoed
        // The estimator stops at the same line; it calls an empty element a syntax error.
        std::string message = c.message;
        const std::size_t parseError = message.find("parse error");
        if (parseError != std::string::npos)
            message.replace(parseError, 5, "syntax");
        EXPECT_EQ(parse(c.text, dt::Dialect::Estimator).error, message) << c.text;
    }
}

TEST(DesignReader, CommentsOfNulsLeaveHighBytesInWords) {
    // Its NUL bytes are scanned in linear time, far within the bound.
    const testing_support::ProcessorTimeLimit limit(testing_support::kLinearScanSeconds);
    const ParseOutcome outcome = parse("a {" + highBytes() + ", --" + kNuls + "\n\"" + highBytes() +
                                       "\" }");
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.tree, "a{" + highBytes() + ",\"" + highBytes() + "\"}");
}

TEST(DesignReader, WarningsAndStrayQuotesLetTheParseGoOn) {
    // An option's numbers read as strtol reads them, clamped to an int; an active value other
    // than 0 and 1 is a warning and reads as 0.
    const struct {
        const char *text;
        const char *tree;
        const char *err;
    } options[] = {
        {"a [1, 2, t]", "a[1,0,t]", "Reader: uiactive error 2\n"},
        {"a [99999999999, 1, t]", "a[2147483647,1,t]", ""},
        {"a [-99999999999, 0, t]", "a[-2147483648,0,t]", ""},
        {"a [+7x, 1, t]", "a[7,1,t]", ""},
        {"a [x, 1, t]", "a[0,1,t]", ""},
        {"a [1, 99999999999, t]", "a[1,0,t]", "Reader: uiactive error 99999999999\n"},
        {"a [1, -4294967295, t]", "a[1,0,t]", "Reader: uiactive error -4294967295\n"},
    };
    for (const auto &option : options) {
        const ParseOutcome warned = parse(option.text);
        EXPECT_EQ(warned.error, "") << option.text;
        EXPECT_EQ(warned.tree, option.tree);
        EXPECT_EQ(warned.err, option.err);
    }

    const ParseOutcome stray = parse("a { b } \"");
    EXPECT_EQ(stray.tree, "a{b}");
    EXPECT_EQ(stray.out, "\"");
}

// Whole lines of a longer input (a stream past the bound) report the error their scanner finds
// before it needs what follows them, and else the message for an input that cannot be read. A
// quote that the rest may close is no stray one: nothing is echoed.
TEST(DesignReader, FirstLinesOfALongerInputReportWhatTheyDecide) {
    const ErrorCase cases[] = {
        {"a { b } }\nc\n", "1: syntax error\n"},
        {"a { \"b\" c\n", "1: syntax error\n"},
        {"a {\n b,\n", "unread\n"},
        {"a { \"b\nc\n", "unread\n"},
        // A complete item, which the rest may follow, and a quote that it may close.
        {"a { b } \"\n", "unread\n"},
        // A closing quote after a backslash may be one inside the text, closed further on.
        {"a { \"b\\\" c\n", "unread\n"},
        {"a { \"b\\\"\n c\n", "unread\n"},
        {"a { \"\\\" c\n", "unread\n"},
    };
    for (const ErrorCase &c : cases)
        for (const dt::Dialect dialect : {dt::Dialect::Converter, dt::Dialect::Estimator}) {
            std::ostringstream out, err;
            try {
                dt::rw_parse_design_text(c.text, out, err, dialect,
                                         orvane::InputExtent(orvane::ReadStatus::TooLong),
                                         "unread\n");
                ADD_FAILURE() << c.text;
            } catch (const orvane::ToolError &error) {
                EXPECT_EQ(error.what(), std::string(c.message)) << c.text;
            }
            EXPECT_EQ(out.str(), "") << c.text;
        }
}

// A tree moved onto another frees the older one, its child lists too (LeakSanitizer sees it).
TEST(DesignReader, ATreeMovedOntoAnotherFreesTheOlder) {
    std::ostringstream out, err;
    dt::DesignTree tree = dt::rw_parse_design_text("a { b, c { d } }", out, err);
    tree = dt::rw_parse_design_text("e { f }", out, err);
    std::string text;
    dump(tree.root(), text);
    EXPECT_EQ(text, "e{f}");
}

TEST(DesignReader, LaterSlashLinesAreWords) { EXPECT_EQ(parse("a {\n//b }").tree, "a{//b}"); }

TEST(DesignReader, UnreadableFileIsReported) {
    // A missing file, and a directory, which opens but cannot be read.
    const std::string directory = ::testing::TempDir();
    for (const std::string &path : {std::string("/nonexistent/x.mod"), directory}) {
        std::ostringstream out, err;
        try {
            dt::rw_read_design_file(path, out, err);
            ADD_FAILURE() << path;
        } catch (const orvane::ToolError &error) {
            EXPECT_EQ(error.what(), "can't open: " + path + "\n");
            EXPECT_EQ(error.status(), 1);
        }
        EXPECT_EQ(out.str(), "") << path;
    }
}

TEST(DesignText, PathsQuotesAndDigits) {
    EXPECT_EQ(dt::rw_make_path("a/b.mod", nullptr, "ext"), "a/b.ext");
    EXPECT_EQ(dt::rw_make_path("b.mod", "out", "ext"), "out/b.ext");
    EXPECT_EQ(dt::rw_make_path("cpu", nullptr, "kdf"), "cpu.kdf");
    // Only the last path component loses its extension.
    EXPECT_EQ(dt::rw_make_path("dir.d/file", nullptr, "ext"), "dir.d/file.ext");
    EXPECT_EQ(dt::rw_make_path("x.y/cpu", nullptr, "kdf"), "x.y/cpu.kdf");
    EXPECT_EQ(dt::rw_make_path("a.b.mod", nullptr, nullptr), "a.b.mod");

    EXPECT_EQ(dt::rw_unquote(std::string("\"\"")), std::nullopt);
    EXPECT_EQ(dt::rw_unquote(std::string("\"")), std::nullopt);
    EXPECT_EQ(dt::rw_unquote(std::string("\"a\\\"\"")), std::optional<std::string>("a\\\""));
    EXPECT_EQ(dt::rw_unquote(std::string("\"abc")), std::optional<std::string>("\"abc"));
    EXPECT_EQ(dt::rw_unquote(std::string("plain")), std::optional<std::string>("plain"));

    EXPECT_EQ(dt::rw_digits(std::string("1a2")), 12);
    EXPECT_EQ(dt::rw_digits(std::string("-3")), 3);
    EXPECT_EQ(dt::rw_digits(std::string("\"5\"")), 5);
    EXPECT_EQ(dt::rw_digits(std::nullopt), 0);
    // A number that does not fit an int is none.
    EXPECT_EQ(dt::rw_digits(std::string("2147483647")), INT_MAX);
    EXPECT_EQ(dt::rw_digits(std::string("2147483648")), std::nullopt);
    EXPECT_EQ(dt::rw_digits(std::string(40, '9')), std::nullopt);
    EXPECT_EQ(dt::rw_strtoi(" -2147483648x"), INT_MIN);
    EXPECT_EQ(dt::rw_strtoi("-2147483649"), std::nullopt);
    EXPECT_EQ(dt::rw_strtoi(std::string(40, '9')), std::nullopt);
    EXPECT_EQ(dt::rw_strtoi("x1"), 0);
    EXPECT_EQ(dt::rw_strtoi_clamped(std::string(40, '9')), INT_MAX);
    EXPECT_EQ(dt::rw_strtoi_clamped("-2147483649"), INT_MIN);
    EXPECT_EQ(dt::rw_strtoi_clamped(" -12x"), -12);
}

} // namespace
