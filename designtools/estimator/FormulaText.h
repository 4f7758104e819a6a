// An expression text with its round brackets matched once, and the pieces of it that the
// evaluator reads: a function's argument is read in place, as the text "(" + argument + ")"
// would be, without copying it for each level of nesting.
#ifndef ORVANE_DESIGNTOOLS_FORMULATEXT_H
#define ORVANE_DESIGNTOOLS_FORMULATEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dt {

class FormulaText {
public:
    explicit FormulaText(std::string text);

    const std::string &text() const { return text_; }
    std::size_t size() const { return text_.size(); }

    // The position of the ")" that closes the "(" at `open` (nesting counted by ( and ) only),
    // npos when the text ends first.
    std::size_t closing(std::size_t open) const;
    // How many ( outnumber ) in [begin, end).
    long balance(std::size_t begin, std::size_t end) const { return depth_[end] - depth_[begin]; }

private:
    std::string text_;
    std::vector<std::uint32_t> closing_; // at each "(", its ")"; kNone elsewhere or unclosed
    std::vector<std::int32_t> depth_;    // ( minus ) before each position, one entry per end
};

// A text that the evaluator reads: text[begin, end) followed by `closers` characters ")", with
// one "(" before it when `opened`. A function's argument A (itself such a piece without the
// opener) is read as "(" + A + ")": opened, one closer more.
struct FormulaPiece {
    const FormulaText *source;
    std::size_t begin;
    std::size_t end;
    int closers;
    bool opened;

    // The piece as one text, for the trace.
    std::string spelled() const;
};

// The value tokens and character tokens of one evaluated text.
struct FormulaToken {
    bool isChar;
    char c;
    double value;
};

// Reduces the groups of a token list, innermost first from the left, each strictly left to
// right; throws ToolError with the evaluator's messages. Linear in the number of tokens.
double reduce_tokens(const std::vector<FormulaToken> &tokens);

} // namespace dt

#endif
