/*
 * Matches the round brackets of a text in one pass, spells out pieces of it, and reduces a
 * finished token list to one number. FormulaText works on characters and reduce_tokens on tokens
 * whose operands already have values, so the two share no state.
 */
#include "designtools/estimator/FormulaText.h"

#include "common/tool_error.h"

#include <limits>

namespace dt {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

bool isChar(const FormulaToken &token, char c) { return token.isChar && token.c == c; }

[[noreturn]] void computeError() { throw orvane::ToolError("Error: Compute Error", 1); }

// reduce_tokens lets only the four operators through, so the default case is division.
double combine(double group, char op, double value) {
    switch (op) {
    case '+':
        return group + value;
    case '-':
        return group - value;
    case '*':
        return group * value;
    default:
        return group / value;
    }
}

} // namespace

FormulaText::FormulaText(std::string text)
    : text_(std::move(text)), closing_(text_.size(), kNone), depth_(text_.size() + 1, 0) {
    // Positions are kept in 32 bits and kNone marks "no partner", so every index must stay below
    // it.
    if (text_.size() >= kNone)
        throw orvane::ToolError("ERROR : formula too long\n", 1);
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // For "a(b)" the depths are 0 0 1 1 0, so balance(0, 3) is 1. A ")" without a partner
        // takes the depth below zero and closes nothing.
        depth_[i + 1] = depth_[i];
        if (text_[i] == '(') {
            open.push_back(static_cast<std::uint32_t>(i));
            ++depth_[i + 1];
        } else if (text_[i] == ')') {
            --depth_[i + 1];
            if (!open.empty()) {
                closing_[open.back()] = static_cast<std::uint32_t>(i);
                open.pop_back();
            }
        }
    }
}

std::size_t FormulaText::closing(std::size_t open) const {
    return closing_[open] == kNone ? std::string::npos : closing_[open];
}

std::string FormulaPiece::spelled() const {
    std::string text = opened ? "(" : "";
    text.append(source->text(), begin, end - begin);
    text.append(static_cast<std::size_t>(closers), ')');
    return text;
}

double reduce_tokens(const std::vector<FormulaToken> &tokens) {
    if (tokens.size() < 3 || !isChar(tokens.front(), '(') || !isChar(tokens.back(), ')'))
        computeError();
    // The list is the stack followed by the tokens not yet read; each group is reduced when
    // its ")" is read, so no token is looked at more than a few times.
    std::vector<FormulaToken> stack;
    stack.reserve(tokens.size());
    std::size_t next = 0;
    std::size_t size = tokens.size();
    // `size` is the length the list would have if reduced in place: tokens on the stack plus those
    // unread.
    while (size > 2) {
        while (next < tokens.size() && !isChar(tokens[next], ')'))
            stack.push_back(tokens[next++]);
        if (next == tokens.size())
            computeError();
        ++next;
        const std::size_t close = stack.size();
        std::size_t open = 0;
        // Falls back to index 0 when no later "(" is found; the test of stack[open] below then
        // rejects a slot that already holds a value.
        for (std::size_t i = close; i-- > 1;) {
            if (isChar(stack[i], '(')) {
                open = i;
                break;
            }
        }
        const std::size_t n = close - open - 1;
        // Operands and the operators between them make an odd count; this also stops "()", where n
        // is 0, before stack[at] is read.
        if (n % 2 == 0)
            throw orvane::ToolError("not kisuu.\n", 1);
        if (!stack[open].isChar)
            throw orvane::ToolError("Error: char\n", 1);
        std::size_t at = open + 1;
        if (stack[at].isChar)
            throw orvane::ToolError("Error: value\n", 1);
        double group = stack[at++].value;
        // Each round takes an operator and an operand. For (2+3*4) n is 5: 2+3 gives 5, then 5*4
        // gives 20.
        for (std::size_t left = n; left > 2; left -= 2) {
            const FormulaToken &op = stack[at++];
            if (!op.isChar || (op.c != '+' && op.c != '-' && op.c != '*' && op.c != '/'))
                throw orvane::ToolError("Error: \n", 1);
            if (stack[at].isChar)
                throw orvane::ToolError("Error: value\n", 1);
            group = combine(group, op.c, stack[at++].value);
        }
        // The "(" and its n tokens give way to one value; the ")" was never pushed. So n + 2
        // tokens become one and size drops by n + 1.
        stack.resize(open);
        stack.push_back({false, 0, group});
        size -= n + 1;
    }
    // An outer "(" left open ends here: "((1)" leaves "(" and 1 on the stack, with size 2.
    if (stack.front().isChar)
        computeError();
    return stack.front().value;
}

} // namespace dt
