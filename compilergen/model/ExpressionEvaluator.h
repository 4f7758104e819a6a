// Field-value expressions: integer literals (decimal, octal, hexadecimal, binary),
// identifiers, the operators | ^ & << >> + - * / % and prefix + - ~, over signed 64-bit
// integers.
#ifndef ORVANE_COMPILERGEN_EXPRESSIONEVALUATOR_H
#define ORVANE_COMPILERGEN_EXPRESSIONEVALUATOR_H

#include <cstdint>
#include <functional>
#include <string>

namespace qg {

using IdentifierLookup = std::function<int64_t(const char *name)>;

enum ExpressionResult { kExpressionOk = 0, kExpressionSyntaxError = 1, kExpressionTooDeep = 2 };

// Evaluates the whole text. 0 and the value on success; 1 with result 0 for a text that is
// not one complete expression, for an arithmetic overflow and for a division by zero; 2 for
// nesting too deep to evaluate. Identifiers are 0 without a lookup.
int evaluate_expression(const char *text, int64_t &result, const IdentifierLookup &lookup = {});

// The error line, without its line end, for a field value the evaluator refuses: the value is
// quoted in an excerpt, so that a huge one is not copied whole into standard error.
std::string illegalExpressionMessage(const std::string &mnemonic, const std::string &field,
                                     const std::string &value);

} // namespace qg

#endif
