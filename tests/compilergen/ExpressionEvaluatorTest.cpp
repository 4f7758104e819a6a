// Field-value expressions: precedence, literals, and the texts that are refused.
#include "compilergen/model/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The rows run without an identifier lookup, so a name counts as 0 and "abc+1" gives 1. Shifts
// bind looser than addition: "2<<1+1" is 2<<2, which is 8, and "1+2<<1" is 3<<1, which is 6.
TEST(QuillonExpressions, ValueTable) {
    const struct {
        std::string text;
        // The expected return code: 0 when the text is accepted, 1 when it is refused.
        int code;
        // A refused text must still set the result, to 0.
        int64_t value;
    } cases[] = {
        {"1+2*3", 0, 7},
        {"2<<1+1", 0, 8},
        {"1+2<<1", 0, 6},
        {"-2*3", 0, -6},
        {"~-1+1", 0, 1},
        {"1|2^3", 0, 0}, // | and ^ bind alike, left to right
        {"1^2|3", 0, 3},
        {"1&3|4", 0, 5},
        {"1|6&3", 0, 3},
        {"-7/2", 0, -3},
        {"-7%3", 0, -1},
        {"7%-3", 0, 1},
        {"017", 0, 15},
        {"0x10 + 0X10", 0, 32},
        {"0b101", 0, 5},
        {"0b" + std::string(32, '1'), 0, -1},
        {"0x7FFFFFFFFFFFFFFF", 0, std::numeric_limits<int64_t>::max()},
        {"1<<64", 0, 1}, // the count is taken modulo 64
        {"1<<65", 0, 2},
        {"-8>>1", 0, -4},
        {"-1>>70", 0, -1},
        {"abc+1", 0, 1},
        {" ( 4 ) \n", 0, 4},
        {"-9223372036854775807-1", 0, std::numeric_limits<int64_t>::min()},
        // Refused: the whole text must be one expression, and nothing may overflow.
        {"0x1G", 1, 0},
        {"12ab", 1, 0},
        {"1 + 2 3", 1, 0},
        {"1)", 1, 0},
        {"08", 1, 0},
        {"0b" + std::string(33, '1'), 1, 0},
        {"0x" + std::string(16, 'F'), 1, 0},
        {"9223372036854775807+1", 1, 0},
        {"4611686018427387904*2", 1, 0},
        {"-(-9223372036854775807-1)", 1, 0},
        {"(-9223372036854775807-1)/-1", 1, 0},
        {"1/0", 1, 0},
        {"1%0", 1, 0},
        {"", 1, 0},
        {" ", 1, 0},
        {"1+", 1, 0},
        {"(1", 1, 0},
        {"(1 2)", 1, 0},
        {"$", 1, 0},
        {"1+\n2", 1, 0},
        {std::string(1021, ' ') + "42", 0, 42}, // 1023 characters
        {std::string(1022, ' ') + "42", 1, 0},  // 1024 characters
    };
    for (const auto &c : cases) {
        // No row expects 99, so a call that leaves its output untouched fails the value check, on
        // refused texts too.
        int64_t value = 99;
        EXPECT_EQ(qg::evaluate_expression(c.text.c_str(), value), c.code) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(QuillonExpressions, IdentifiersComeFromTheLookup) {
    int64_t value = 0;
    // The name arrives as a C string; wrapping it in std::string compares characters, where == on
    // two pointers would compare addresses.
    const qg::IdentifierLookup lookup = [](const char *name) -> int64_t {
        return std::string(name) == "five" ? 5 : 0;
    };
    // The lookup turns "five" into 5, so 5*2 gives 10; without it the name would count as 0 and
    // the product would be 0.
    EXPECT_EQ(qg::evaluate_expression("five*2", value, lookup), 0);
    EXPECT_EQ(value, 10);
}

} // namespace
