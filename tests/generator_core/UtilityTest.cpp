/*
 * Checks the number, bit-string and splitting helpers at their limits, such as INT_MIN, zero
 * widths and empty text. Calls that must fail go through internalErrorLine, which turns the
 * exception into a line number to compare. Those numbers are part of the expected results, so a
 * helper that reports another line fails its test. Lists are copied by pieces into a vector for
 * comparison.
 */
#include "generator/core/Utility.h"
#include "generator/core/RunTimeError.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Plg;

namespace {

// The source line of the InternalError that `f` raises, or -1 when it raises none.
template <class F> int internalErrorLine(F f) {
    try {
        f();
    } catch (const InternalError &e) {
        // Other exception types are not caught here and fail the test that made the call.
        EXPECT_STREQ("Plg_Utility", e.file());
        return e.line();
    }
    return -1;
}

// Copies each piece into a std::string, so the result does not depend on the list, which the next
// splitString call refills.
std::vector<std::string> pieces(const List<String> &list) {
    std::vector<std::string> out;
    for (auto it = list.begin(); !it.atEnd(); it.next())
        out.push_back(it.get()->c_str());
    return out;
}

} // namespace

TEST(UtilityTest, BinaryString) {
    EXPECT_STREQ("0101", binaryString(5, 4).c_str());
    EXPECT_STREQ("000", binaryString(0, 3).c_str());
    EXPECT_STREQ("1111", binaryString(-1, 4).c_str());
    // Only the low bits are kept: 6 is 110, and two digits leave 10.
    EXPECT_STREQ("10", binaryString(6, 2).c_str());
    EXPECT_EQ(std::string(40, '0'), binaryString(0, 40).c_str());
    EXPECT_EQ(std::string(32, '0') + "1", binaryString(1, 33).c_str());
    // Digits beyond the 32 of an int repeat the sign: 8 ones, then the 1 and 31 zeros of INT_MIN.
    EXPECT_EQ(std::string(8, '1') + "1" + std::string(31, '0'), binaryString(INT_MIN, 40).c_str());
    EXPECT_EQ(81, internalErrorLine([] { binaryString(1, 0); }));
}

TEST(UtilityTest, RepeatCharAndBitsNeeded) {
    EXPECT_STREQ("XXX", repeatChar('X', 3).c_str());
    EXPECT_EQ(119, internalErrorLine([] { repeatChar('0', 0); }));

    EXPECT_EQ(0, bitsNeeded(0));
    // Zero and negative numbers need no bits by this count.
    EXPECT_EQ(0, bitsNeeded(-5));
    EXPECT_EQ(0, bitsNeeded(INT_MIN));
    EXPECT_EQ(1, bitsNeeded(1));
    EXPECT_EQ(2, bitsNeeded(3));
    EXPECT_EQ(4, bitsNeeded(8));
    // The highest set bit is bit 30, which takes 31 digits.
    EXPECT_EQ(31, bitsNeeded(1 << 30));
    EXPECT_EQ(31, bitsNeeded(INT_MAX));
}

TEST(UtilityTest, LiteralsAndCase) {
    EXPECT_STREQ("0", bitZeroLiteral().bits().c_str());
    EXPECT_STREQ("1", bitOneLiteral().bits().c_str());
    EXPECT_TRUE(bitOneLiteral().type() == Type());

    String s("Reg_a1");
    toUpperCase(s);
    EXPECT_STREQ("REG_A1", s.c_str());
    toLowerCase(s);
    EXPECT_STREQ("reg_a1", s.c_str());
}

TEST(UtilityTest, ToInt) {
    EXPECT_EQ(42, toInt(" 42"));
    EXPECT_EQ(-7, toInt("-7"));
    // Text after the digits is ignored, but at least one digit is required.
    EXPECT_EQ(12, toInt("12ab"));
    EXPECT_EQ(INT_MAX, toInt("2147483647"));
    EXPECT_EQ(INT_MIN, toInt("-2147483648"));
    // Values one past either int limit raise an error, unlike in parseBitRange, which clamps.
    for (const char *bad : {"x", "", "-", "2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_EQ(159, internalErrorLine([bad] { toInt(bad); })) << bad;
}

TEST(UtilityTest, SplitStringKeepsEmptyPiecesAndClearsOutput) {
    List<String> out;
    // Must be gone after the first split.
    out.pushBack("stale");
    splitString(out, "a/b/", '/');
    EXPECT_EQ((std::vector<std::string>{"a", "b", ""}), pieces(out));
    splitString(out, "a//b", '/');
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), pieces(out));
    splitString(out, "/a/", '/');
    EXPECT_EQ((std::vector<std::string>{"", "a", ""}), pieces(out));
    splitString(out, "", '/');
    EXPECT_EQ((std::vector<std::string>{""}), pieces(out));
}

TEST(UtilityTest, ZeroFilledDecimal) {
    EXPECT_STREQ("07", zeroFilledDecimal(7, 2).c_str());
    // The width is a minimum: longer numbers are not cut.
    EXPECT_STREQ("7", zeroFilledDecimal(7, 0).c_str());
    EXPECT_STREQ("03", zeroFilledDecimal(3, 2).c_str());
    EXPECT_STREQ("123", zeroFilledDecimal(123, 2).c_str());
}
