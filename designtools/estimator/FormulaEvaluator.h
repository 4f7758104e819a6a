// The formula file and its evaluator. An expression is made of numbers, architecture
// variables, aggregates over the resource estimates, functions and other keys of the file;
// groups in brackets are reduced strictly left to right, without operator precedence.
#ifndef ORVANE_DESIGNTOOLS_FORMULAEVALUATOR_H
#define ORVANE_DESIGNTOOLS_FORMULAEVALUATOR_H

#include "designtools/estimator/EstimateRecords.h"
#include "designtools/estimator/FormulaFile.h"
#include "designtools/estimator/FormulaText.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace dt {

class FormulaEvaluator {
public:
    // Evaluations nested deeper than this (keys that use keys, functions inside functions)
    // end the run instead of the call stack.
    static constexpr int kMaxNesting = 256;

    // `readFormulaFile` returns the formula file's text, or throws when it cannot be read; it
    // is called once, at the first key looked up. The trace goes to `trace`; a stream that
    // cannot be written (one without a buffer) is passed over without building its text.
    FormulaEvaluator(const estimate_table &estimates, const arch_variables &variables,
                     std::function<std::string()> readFormulaFile, std::ostream &trace,
                     std::string fileName = "formula.dat");

    // Mode 0: an operand or key; mode 1: an expression. Throws ToolError on every failure.
    // A key is evaluated once; later uses take its value (and write no trace again).
    double evaluate_formula(const std::string &text, int mode);

    // The expression of a key in the formula file.
    const std::string &read_formula(const std::string &key);
    bool lookup_arch_variable(const std::string &name, double &out) const;
    bool lookup_aggregate(const std::string &name, double &out) const;

private:
    // A function's argument: text[begin, end) followed by `closers` characters ")".
    struct Argument {
        std::size_t begin;
        std::size_t end;
        int closers;
    };
    double evaluateKey(const std::string &key);
    double evaluatePiece(const FormulaPiece &piece, const std::string *traceName);
    std::vector<FormulaToken> tokenize(const FormulaPiece &piece);
    // The value of a call; none when a two-argument function is given more arguments.
    std::optional<double> evaluateFunction(const std::string &name, const FormulaText &source,
                                           const Argument &argument);
    double evaluateArgument(const FormulaText &source, const Argument &argument);

    const estimate_table &estimates_;
    const arch_variables &variables_;
    std::function<std::string()> readFormulaFile_;
    std::ostream &trace_;
    std::string fileName_;
    std::unique_ptr<FormulaFile> file_;

    struct KeyValue {
        bool done = false; // false while the key is being evaluated
        double value = 0;
        std::unique_ptr<FormulaText> text;
    };
    std::unordered_map<std::string, KeyValue> keys_;
    int nesting_ = 0;
};

// The value of a text made only of digits and . + - * /: the longest leading decimal
// number (0 when none). False for any other text.
bool number_text(const std::string &text, double &out);

// 2 for ( { [, 3 for ) } ], 4 for + - * /, 1 otherwise.
int classify_char(char c);

} // namespace dt

#endif
