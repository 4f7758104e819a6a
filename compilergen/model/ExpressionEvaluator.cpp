/*
 * Evaluates a field's expression while parsing it, by recursive descent and without building a
 * tree. Control passes from the loosest-binding operators down to literals, names and parentheses,
 * and a parenthesis starts again at the top. The levels share one cursor that only moves forward,
 * so a level returns when the next character is not one of its operators. Errors at any level are
 * thrown as a Failure, which the public entry point turns into a result code.
 */
#include "compilergen/model/ExpressionEvaluator.h"

#include "common/tool_error.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <string>

namespace qg {
namespace {

// Field values are short: a text of this length or longer is refused, whatever it holds.
constexpr std::size_t kMaxText = 1024;
constexpr int kMaxDepth = 10000;

// Unwinds the recursion from any level in one step; caught in evaluate_expression and not seen by
// callers.
struct Failure {
    int code;
};

class Parser {
public:
    Parser(const char *text, const IdentifierLookup &lookup) : p_(text), lookup_(lookup) {}

    // Leftover text is an error, so "1 2" fails although "1" alone parses. The cursor is not
    // reset, hence one Parser serves one text.
    int64_t parseWhole() {
        const int64_t value = orLevel(0);
        skipBlanks(true);
        if (*p_ != '\0')
            throw Failure{kExpressionSyntaxError};
        return value;
    }

private:
    // A line feed counts as blank only after the complete expression: "1\n" is accepted, while
    // "1\n+2" stops at the line feed and is refused.
    void skipBlanks(bool lineEnds = false) {
        while (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || (lineEnds && *p_ == '\n'))
            ++p_;
    }

    // Blanks stay consumed even when the operator does not match, which is harmless because the
    // next level would skip them too. The comparison ends at the terminator, so it cannot run past
    // the text.
    bool accept(const char *op) {
        skipBlanks();
        const std::size_t n = std::strlen(op);
        if (std::strncmp(p_, op, n) != 0)
            return false;
        // A single < or > is no operator; "<<" and ">>" are.
        p_ += n;
        return true;
    }

    static void check(bool overflow) {
        if (overflow)
            throw Failure{kExpressionSyntaxError};
    }

    // Depth grows by one for a parenthesis or a prefix operator; chains of binary operators loop
    // at the same depth.
    void enter(int depth) {
        if (depth > kMaxDepth)
            throw Failure{kExpressionTooDeep};
    }

    // Unlike in C, | and ^ share one level and group from the left: "1 | 1 ^ 1" is (1 | 1) ^ 1 =
    // 0, where C gives 1.
    int64_t orLevel(int depth) {
        enter(depth);
        int64_t value = andLevel(depth);
        for (;;) {
            if (accept("|"))
                value |= andLevel(depth);
            else if (accept("^"))
                value ^= andLevel(depth);
            else
                return value;
        }
    }

    int64_t andLevel(int depth) {
        int64_t value = shiftLevel(depth);
        while (accept("&"))
            value &= shiftLevel(depth);
        return value;
    }

    int64_t shiftLevel(int depth) {
        int64_t value = additive(depth);
        for (;;) {
            // The count is taken modulo 64, so every count is defined.
            if (accept("<<")) {
                // The count is a whole additive expression, so "1 << 2 + 1" is 8. A count of 65
                // shifts by 1, and -1 shifts by 63.
                const unsigned count = static_cast<unsigned>(additive(depth)) & 63u;
                // Shifting as unsigned keeps negative values defined. Bits pushed out at the top
                // are dropped without an error, unlike an overflow in multiplication.
                value = static_cast<int64_t>(static_cast<uint64_t>(value) << count);
            } else if (accept(">>")) {
                const unsigned count = static_cast<unsigned>(additive(depth)) & 63u;
                value = value >> count; // arithmetic: the sign is copied in
            } else {
                return value;
            }
        }
    }

    int64_t additive(int depth) {
        int64_t value = multiplicative(depth);
        for (;;) {
            // Receives the result of the operation, not the right operand.
            int64_t rhs = 0;
            if (accept("+"))
                check(__builtin_add_overflow(value, multiplicative(depth), &rhs));
            else if (accept("-"))
                check(__builtin_sub_overflow(value, multiplicative(depth), &rhs));
            else
                return value;
            value = rhs;
        }
    }

    int64_t multiplicative(int depth) {
        int64_t value = unary(depth);
        for (;;) {
            if (accept("*")) {
                int64_t product = 0;
                check(__builtin_mul_overflow(value, unary(depth), &product));
                value = product;
            } else if (accept("/")) {
                const int64_t divisor = unary(depth);
                // The lowest value divided by -1 would be 2^63, one more than int64_t holds.
                check(divisor == 0 ||
                      (value == std::numeric_limits<int64_t>::min() && divisor == -1));
                value /= divisor;
            } else if (accept("%")) {
                const int64_t divisor = unary(depth);
                check(divisor == 0);
                // Any remainder by -1 is 0; computing it for the lowest value would overflow in
                // the division behind it. Otherwise the sign follows the dividend: "-7 % 2" is -1.
                value = divisor == -1 ? 0 : value % divisor;
            } else {
                return value;
            }
        }
    }

    // Prefix operators nest to the right and bind tighter than binary ones, so "-2 + 3" is 1.
    int64_t unary(int depth) {
        enter(depth);
        if (accept("-")) {
            const int64_t operand = unary(depth + 1);
            // The lowest value has no positive counterpart; "-(1 << 63)" is refused here.
            check(operand == std::numeric_limits<int64_t>::min());
            return -operand;
        }
        if (accept("+"))
            return unary(depth + 1);
        if (accept("~"))
            return ~unary(depth + 1);
        return primary(depth);
    }

    int64_t primary(int depth) {
        skipBlanks();
        if (accept("(")) {
            const int64_t value = orLevel(depth + 1);
            if (!accept(")"))
                throw Failure{kExpressionSyntaxError};
            return value;
        }
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (std::isdigit(c))
            return number();
        if (std::isalpha(c) || c == '_') {
            const char *start = p_;
            while (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_')
                ++p_;
            const std::string name(start, p_);
            // The name is copied because the text has no terminator after it. An empty lookup must
            // not be called, as std::function would throw.
            return lookup_ ? lookup_(name.c_str()) : 0;
        }
        throw Failure{kExpressionSyntaxError};
    }

    // Expects the cursor on a digit. A prefix counts only with a valid digit behind it: "0x" reads
    // as octal 0, and the leftover "x" then fails the whole text. Accumulating "0x1F" gives 1,
    // then 1 * 16 + 15 = 31.
    int64_t number() {
        uint64_t value = 0;
        auto accumulate = [&](unsigned base, unsigned digit) {
            check(__builtin_mul_overflow(value, base, &value) ||
                  __builtin_add_overflow(value, digit, &value));
        };
        if (p_[0] == '0' && (p_[1] == 'x' || p_[1] == 'X') && std::isxdigit((unsigned char)p_[2])) {
            for (p_ += 2; std::isxdigit(static_cast<unsigned char>(*p_)); ++p_) {
                const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(*p_)));
                accumulate(16, d <= '9' ? static_cast<unsigned>(d - '0')
                                        : static_cast<unsigned>(d - 'a' + 10));
            }
        } else if (p_[0] == '0' && (p_[1] == 'b' || p_[1] == 'B') &&
                   (p_[2] == '0' || p_[2] == '1')) {
            // Binary literals are 32-bit words: 32 ones are -1; more digits do not fit.
            for (p_ += 2; *p_ == '0' || *p_ == '1'; ++p_) {
                accumulate(2, static_cast<unsigned>(*p_ - '0'));
                // Tests the value and not the number of digits, so leading zeros are allowed.
                check(value > 0xFFFFFFFFu);
            }
            // Bit 31 becomes the sign: a one followed by 31 zeros is -2147483648, whereas
            // 0xFFFFFFFF stays 4294967295.
            return static_cast<int32_t>(static_cast<uint32_t>(value));
        } else if (p_[0] == '0') {
            for (++p_; std::isdigit(static_cast<unsigned char>(*p_)); ++p_) {
                check(*p_ > '7'); // 8 and 9 are no octal digits
                accumulate(8, static_cast<unsigned>(*p_ - '0'));
            }
        } else {
            for (; std::isdigit(static_cast<unsigned char>(*p_)); ++p_)
                accumulate(10, static_cast<unsigned>(*p_ - '0'));
        }
        // The sign is applied later by unary, so 9223372036854775808 is refused even after a
        // minus.
        check(value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
        return static_cast<int64_t>(value);
    }

    const char *p_;
    // Held by reference, so the caller's lookup must outlive the parser.
    const IdentifierLookup &lookup_;
};

} // namespace

int evaluate_expression(const char *text, int64_t &result, const IdentifierLookup &lookup) {
    // Set first so that the result is 0 on early refusal, and also if the lookup throws something
    // other than a Failure, which passes through to the caller.
    result = 0;
    if (!text || std::strlen(text) >= kMaxText)
        return kExpressionSyntaxError;
    try {
        result = Parser(text, lookup).parseWhole();
        return kExpressionOk;
    } catch (const Failure &failure) {
        result = 0;
        return failure.code;
    }
}

std::string illegalExpressionMessage(const std::string &mnemonic, const std::string &field,
                                     const std::string &value) {
    // Only the value is shortened; mnemonic and field are copied whole.
    return "Error: " + mnemonic + ": Illegal expression in the field \"" + field + "\"." +
           orvane::excerpt(value);
}

} // namespace qg
