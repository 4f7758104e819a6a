// The formula file and its evaluator. An expression is made of numbers, architecture
// variables, aggregates over the resource estimates, functions and other keys of the file;
// groups in brackets are reduced strictly left to right, without operator precedence.
#ifndef ORVANE_DESIGNTOOLS_FORMULAEVALUATOR_H
#define ORVANE_DESIGNTOOLS_FORMULAEVALUATOR_H

#include "designtools/estimator/EstimateRecords.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace dt {

class FormulaEvaluator {
public:
    // `readFormulaFile` returns the formula file's text, or throws when it cannot be read;
    // the file is read anew for every key looked up.
    FormulaEvaluator(const estimate_table &estimates, const arch_variables &variables,
                     std::function<std::string()> readFormulaFile, std::ostream &trace,
                     std::string fileName = "formula.dat");

    // Mode 0: an operand or key; mode 1: an expression. Throws DesignError on every failure.
    double evaluate_formula(const std::string &text, int mode);

    std::string read_formula(const std::string &key);
    bool lookup_arch_variable(const std::string &name, double &out) const;
    bool lookup_aggregate(const std::string &name, double &out) const;
    // Returns false (and leaves `out`) when a two-argument function has more arguments.
    bool evaluate_function(const std::string &name, const std::string &arguments, double &out);

private:
    struct Token {
        bool isChar;
        char c;
        double value;
    };
    double evaluateExpression(const std::string &text, const std::string &traceName);
    std::vector<Token> tokenize(const std::string &text);
    double reduce(std::vector<Token> &tokens);

    const estimate_table &estimates_;
    const arch_variables &variables_;
    std::function<std::string()> readFormulaFile_;
    std::ostream &trace_;
    std::string fileName_;
    std::vector<std::string> keysInProgress_; // keys being evaluated, to refuse self-reference
};

// The value of a text made only of digits and . + - * /: the longest leading decimal
// number (0 when none). False for any other text.
bool number_text(const std::string &text, double &out);

// 2 for ( { [, 3 for ) } ], 4 for + - * /, 1 otherwise.
int classify_char(char c);

} // namespace dt

#endif
