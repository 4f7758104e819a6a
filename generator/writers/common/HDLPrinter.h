// The printing pieces that every HDL element visitor shares: the output stream, the
// precedence scheme that decides where parentheses go, and the comment banner.
#ifndef PLG_HDLPRINTER_H
#define PLG_HDLPRINTER_H

#include <ostream>

namespace Plg {

// A language's line comment: prefix and suffix of a comment line.
struct CommentSyntax {
    const char *prefix;
    const char *suffix;
};

// Writes the two notice lines (notice text, product and local date) as comments.
void writeNoticeBanner(std::ostream &out, const CommentSyntax &syntax);

// Writes the comment prefix followed by `dashes` hyphens and a newline.
void writeRuleLine(std::ostream &out, const CommentSyntax &syntax, int dashes);

// The head of a generated HDL file: the notice banner between two long rules, then the
// entity name between two shorter rules, each block followed by an empty line.
void writeFileHeader(std::ostream &out, const CommentSyntax &syntax, const char *entityName);

// Precedence levels of the constructs; there is no level 5.
enum PrecedenceLevel {
    LEVEL_STATEMENT = 0,
    LEVEL_ALTERNATIVE = 1,
    LEVEL_BINARY = 2,
    LEVEL_COMPARISON = 3,
    LEVEL_CONCATENATION = 4,
    LEVEL_NOT = 6
};

// Kinds of binary and/or/xor; the bitwise and the boolean operator of one name share a kind.
enum OperatorKind { OP_NONE = 0, OP_AND = 1, OP_OR = 2, OP_XOR = 3 };

// Base of the language visitors. An operator is written through binary() or nested(): the
// operator is parenthesised when the enclosing construct binds tighter (a binary operator
// also when it sits under a different binary operator), its operands are written at its own
// level, and the enclosing level is restored afterwards.
class HDLPrinter {
public:
    explicit HDLPrinter(std::ostream &out, int precedence = 0, int enclosingOperator = 0)
        : stream(out), precedence(precedence), enclosingOperator(enclosingOperator) {}

protected:
    // A binary and/or/xor of the given kind; write() writes operator text and operands.
    template <class Write> void binary(int kind, Write write) {
        const int outerLevel = precedence;
        const int outerKind = enclosingOperator;
        const bool parens =
            outerLevel > LEVEL_BINARY || (outerLevel == LEVEL_BINARY && outerKind != kind);
        if (parens)
            stream << '(';
        precedence = LEVEL_BINARY;
        enclosingOperator = kind;
        write();
        if (parens)
            stream << ')';
        precedence = outerLevel;
        enclosingOperator = outerKind;
    }

    // Any other operator (not, alternative, comparison, concatenation) of the given level.
    template <class Write> void nested(int level, Write write) {
        const int outerLevel = precedence;
        const bool parens = outerLevel > level;
        if (parens)
            stream << '(';
        precedence = level;
        write();
        if (parens)
            stream << ')';
        precedence = outerLevel;
    }

    // Statements write their expressions at statement level.
    void beginStatement() { precedence = LEVEL_STATEMENT; }

    std::ostream &stream;
    int precedence;
    int enclosingOperator;
};

} // namespace Plg

#endif
