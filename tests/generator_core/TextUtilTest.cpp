/*
 * Checks the text helpers on literal inputs: skipping leading comment lines, small conversions and
 * reading bit ranges such as [7:0]. No test needs a file or another test. parseBitRange answers
 * through its return value and two reference arguments, so its checks share msb and lsb and depend
 * on their order.
 */
#include "generator/core/TextUtil.h"
#include "generator/core/PortInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Plg;

TEST(TextUtilTest, SkipCommentHeader) {
    const struct {
        const char *text;
        const char *rest;
    } table[] = {
        {"// a\n//b\nmod x;\n", "mod x;\n"},
        {"// a\n // not header\n", " // not header\n"},
        {"// a\n\n// after an empty line\n", "\n// after an empty line\n"},
        {"/ almost\n", "/ almost\n"},
        {"// only header without newline", ""},
        {"//\n//\n", ""},
        {"", ""},
        {"mod x;", "mod x;"},
    };
    for (const auto &row : table) {
        const std::string text = row.text;
        // The result is an offset into the text; when nothing is left it equals the length, for
        // which substr gives an empty string.
        EXPECT_EQ(row.rest, text.substr(skipCommentHeader(text, 0, "//"))) << row.text;
    }
    // From a position inside the text.
    const std::string text = "x\n// c\ny";
    // The offset counts from the start of the text, not from the given position: 2 for "x\n" plus
    // 5 for "// c\n" is 7.
    EXPECT_EQ(7u, skipCommentHeader(text, 2, "//"));
}

TEST(TextUtilTest, SmallParsers) {
    EXPECT_TRUE(isBlankString(""));
    EXPECT_TRUE(isBlankString(" \t\n"));
    EXPECT_FALSE(isBlankString(" x "));

    EXPECT_EQ(DIR_IN, parsePortDirection("IN"));
    EXPECT_EQ(DIR_OUT, parsePortDirection("Out"));
    EXPECT_EQ(DIR_INOUT, parsePortDirection("inout"));
    // An unknown word is read as inout instead of being refused.
    EXPECT_EQ(DIR_INOUT, parsePortDirection("bidir"));

    EXPECT_STREQ("-42", intToString(-42).c_str());
    EXPECT_STREQ("-2147483648", intToString(INT_MIN).c_str());
}

TEST(TextUtilTest, ParseBitRange) {
    int msb = -1, lsb = -1;
    EXPECT_TRUE(parseBitRange("[7:0]", msb, lsb));
    EXPECT_EQ(7, msb);
    EXPECT_EQ(0, lsb);
    EXPECT_TRUE(parseBitRange("[ -3:+2]tail", msb, lsb));
    EXPECT_EQ(-3, msb);
    EXPECT_EQ(2, lsb);
    // A bound without digits reads as 0.
    EXPECT_TRUE(parseBitRange("[x:]", msb, lsb));
    EXPECT_EQ(0, msb);
    EXPECT_EQ(0, lsb);
    // Bounds outside int are clamped to its limits.
    EXPECT_TRUE(parseBitRange("[99999999999:-99999999999]", msb, lsb));
    EXPECT_EQ(INT_MAX, msb);
    EXPECT_EQ(INT_MIN, lsb);

    for (const char *bad : {"7:0]", "[7:0", "[70]", ""})
        EXPECT_FALSE(parseBitRange(bad, msb, lsb)) << bad;
    // msb is already set when the closing bracket is missing.
    msb = -1;
    EXPECT_FALSE(parseBitRange("[5:0", msb, lsb));
    EXPECT_EQ(5, msb);

    // Bounds up to 43 characters are read; longer ones are refused.
    const std::string ok43 = std::string(42, '0') + "9";
    EXPECT_TRUE(parseBitRange(("[" + ok43 + ":0]").c_str(), msb, lsb));
    EXPECT_EQ(9, msb);
    // The value is still 9, so only the 44 characters cause the refusal.
    const std::string long44 = std::string(43, '0') + "9";
    EXPECT_FALSE(parseBitRange(("[" + long44 + ":0]").c_str(), msb, lsb));
    EXPECT_FALSE(parseBitRange(("[1:" + long44 + "]").c_str(), msb, lsb));
}
