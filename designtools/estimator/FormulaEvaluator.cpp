/*
 * Computes a formula key by splitting its expression into tokens whose operands are already
 * numbers, then reducing them. An operand is a number, a design variable, a total over the
 * resource table or another key, so evaluation recurses through keys and function arguments.
 * Finished key values are kept for later uses. A key still being evaluated is marked, which stops
 * circular references, and one depth count bounds the recursion.
 */
#include "designtools/estimator/FormulaEvaluator.h"

#include "common/tool_error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dt {

void est_triple_add(est_triple &sum, const est_triple &value) {
    sum.min += value.min;
    sum.typ += value.typ;
    sum.max += value.max;
}

void est_triple_max(est_triple &best, const est_triple &value) {
    auto pick = [](double old, double next) { return old > next ? old : next; };
    best.min = pick(best.min, value.min);
    best.typ = pick(best.typ, value.typ);
    best.max = pick(best.max, value.max);
}

// 1 is a character of an operand, 2 an opening bracket, 3 a closing one and 4 an operator. Commas,
// dots and spaces fall to 1, so tokenize ends a name only at a bracket or an operator.
int classify_char(char c) {
    switch (c) {
    case '(':
    case '{':
    case '[':
        return 2;
    case ')':
    case '}':
    case ']':
        return 3;
    case '+':
    case '-':
    case '*':
    case '/':
        return 4;
    default:
        return 1;
    }
}

// An empty text passes with 0, while "1e3" is refused for its "e". On refusal `out` is left alone.
bool number_text(const std::string &text, double &out) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/'))
            return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

namespace {

bool isOneArgFunction(const std::string &name) {
    static const char *const names[] = {"log2", "ln",   "log10", "exp",
                                        "sqrt", "ceil", "floor", "abs"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool isTwoArgFunction(const std::string &name) {
    return name == "pow" || name == "max" || name == "min";
}

bool isFunction(const std::string &name) {
    return isOneArgFunction(name) || isTwoArgFunction(name);
}

double applyOneArgFunction(const std::string &name, double x) {
    if (name == "log2")
        return std::log10(x) / std::log10(2.0);
    if (name == "ln")
        return std::log(x);
    if (name == "log10")
        return std::log10(x);
    if (name == "exp")
        return std::exp(x);
    if (name == "sqrt")
        return std::sqrt(x);
    if (name == "ceil")
        return std::ceil(x);
    if (name == "floor")
        return std::floor(x);
    return x < 0 ? -x : x;
}

double applyTwoArgFunction(const std::string &name, double a, double b) {
    if (name == "pow")
        return std::pow(a, b);
    if (name == "max")
        return a > b ? a : b;
    // Only "min" gets this far, as tokenize lets no other name through.
    return a <= b ? a : b;
}

// Counts the evaluations in progress for the time one of them runs.
class NestingLevel {
public:
    NestingLevel(int &nesting, const std::string &fileName) : nesting_(nesting) {
        // Tested before the increment: a constructor that throws runs no destructor, so the count
        // must still be unchanged here.
        if (nesting_ >= FormulaEvaluator::kMaxNesting)
            throw orvane::ToolError(orvane::format("ERROR : Formulas nest deeper than %d "
                                                   "levels in %s\n",
                                                   FormulaEvaluator::kMaxNesting, fileName.c_str()),
                                    1);
        ++nesting_;
    }
    ~NestingLevel() { --nesting_; }
    // A copy would take the count down a second time.
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;

private:
    int &nesting_;
};

} // namespace

FormulaEvaluator::FormulaEvaluator(const estimate_table &estimates, const arch_variables &variables,
                                   std::function<std::string()> readFormulaFile,
                                   std::ostream &trace, std::string fileName)
    : estimates_(estimates), variables_(variables), readFormulaFile_(std::move(readFormulaFile)),
      trace_(trace), fileName_(std::move(fileName)) {}

const std::string &FormulaEvaluator::read_formula(const std::string &key) {
    // The file is read for the first key that needs it. If reading throws, file_ stays empty and
    // the next lookup reads again.
    if (!file_)
        file_ = std::make_unique<FormulaFile>(readFormulaFile_(), fileName_);
    return file_->expression(key);
}

bool FormulaEvaluator::lookup_arch_variable(const std::string &name, double &out) const {
    const struct {
        const char *name;
        int arch_variables::*field;
    } table[] = {
        {"P_stage", &arch_variables::stages},
        {"W_inst", &arch_variables::width_of_inst},
        {"W_data", &arch_variables::width_of_data},
        {"N_inst", &arch_variables::num_of_inst},
        {"N_inst_t", &arch_variables::num_of_inst_t},
        {"N_res", &arch_variables::num_of_res},
        {"M_inter", &arch_variables::flag_multi_cycle_inter},
        {"D_inter", &arch_variables::flag_data_hazard_inter},
        {"Branch", &arch_variables::flag_delayed_branch},
    };
    for (const auto &entry : table) {
        if (name == entry.name) {
            out = variables_.*entry.field;
            return true;
        }
    }
    return false;
}

bool FormulaEvaluator::lookup_aggregate(const std::string &name, double &out) const {
    const struct {
        const char *name;
        const std::vector<est_triple> estimate_table::*array;
        double est_triple::*column;
        bool maximum;
    } table[] = {
        {"Sum_area_max", &estimate_table::area, &est_triple::max, false},
        {"Sum_area_typ", &estimate_table::area, &est_triple::typ, false},
        {"Sum_area_min", &estimate_table::area, &est_triple::min, false},
        {"Max_delay_max", &estimate_table::delay, &est_triple::max, true},
        {"Max_delay_typ", &estimate_table::delay, &est_triple::typ, true},
        {"Max_delay_min", &estimate_table::delay, &est_triple::min, true},
        {"Sum_power_max", &estimate_table::power, &est_triple::max, false},
        {"Sum_power_typ", &estimate_table::power, &est_triple::typ, false},
        {"Sum_power_min", &estimate_table::power, &est_triple::min, false},
    };
    for (const auto &entry : table) {
        if (name != entry.name)
            continue;
        // Both folds start at 0, so an empty table gives 0 and a maximum is never below it. Values
        // of 3 and 5 give 5 as a maximum and 8 as a sum.
        double value = 0;
        for (const est_triple &triple : estimates_.*entry.array) {
            const double v = triple.*entry.column;
            value = entry.maximum ? (v > value ? v : value) : value + v;
        }
        out = value;
        return true;
    }
    return false;
}

// In mode 1 the text is itself an expression; otherwise it is a single operand, and a key comes
// last in the order tried. A key spelled like a variable or a total is therefore not looked up.
double FormulaEvaluator::evaluate_formula(const std::string &text, int mode) {
    if (mode == 1) {
        const FormulaText source(text);
        return evaluatePiece({&source, 0, source.size(), 0, false}, &text);
    }
    double value = 0;
    if (number_text(text, value) || lookup_arch_variable(text, value) ||
        lookup_aggregate(text, value))
        return value;
    return evaluateKey(text);
}

// A key's value is worked out once; later uses take it from keys_ and add nothing to the trace.
double FormulaEvaluator::evaluateKey(const std::string &key) {
    const auto known = keys_.find(key);
    if (known != keys_.end()) {
        // An unfinished entry belongs to an evaluation still running further up. With a = (b+1)
        // and b = (a*2), a starts b, and b asks for a, whose entry is found not done.
        if (!known->second.done)
            throw orvane::ToolError(
                orvane::format("ERROR : Formula \"%s\" refers to itself in %s\n", key.c_str(),
                               fileName_.c_str()),
                1);
        return known->second.value;
    }
    // Looked up before the entry is made, so a key whose lookup throws leaves no unfinished entry
    // behind.
    const std::string &expression = read_formula(key);
    KeyValue &entry = keys_[key];
    double value = 0;
    if (!number_text(expression, value)) {
        entry.text = std::make_unique<FormulaText>(expression);
        try {
            value = evaluatePiece({entry.text.get(), 0, entry.text->size(), 0, false}, &key);
        } catch (...) {
            // Left in place, the unfinished entry would make a later use of the key look like a
            // reference to itself.
            keys_.erase(key);
            throw;
        }
        entry.text.reset();
    }
    entry.done = true;
    entry.value = value;
    return value;
}

// Evaluates a whole formula or one function argument. Each piece in progress counts as a level, so
// keys inside keys and calls inside calls share one limit.
double FormulaEvaluator::evaluatePiece(const FormulaPiece &piece, const std::string *traceName) {
    const NestingLevel level(nesting_, fileName_);
    // This already evaluates the names and calls inside the piece, so their trace blocks stand
    // above its own.
    const std::vector<FormulaToken> tokens = tokenize(piece);
    const bool tracing = static_cast<bool>(trace_);
    if (tracing) {
        trace_ << (traceName ? *traceName : piece.spelled()) << "\n";
        for (const FormulaToken &token : tokens) {
            if (token.isChar)
                trace_ << token.c << "\n";
            else
                trace_ << orvane::format("%f\n", token.value);
        }
    }
    const double result = reduce_tokens(tokens);
    if (tracing)
        trace_ << orvane::format("=> %f\n", result) << "\n";
    // The trace shows the raw result: -2 is logged as "=> -2.000000" but returned as 0. A NaN
    // passes through, since it does not compare below 0.
    return result < 0 ? 0 : result;
}

// Turns a piece into brackets, operators and finished numbers, so reduce_tokens meets no names.
// `opened` and `closers` stand for brackets that lie outside the piece's range of the text.
std::vector<FormulaToken> FormulaEvaluator::tokenize(const FormulaPiece &piece) {
    const FormulaText &source = *piece.source;
    const std::string &text = source.text();
    std::vector<FormulaToken> tokens;
    if (piece.opened)
        tokens.push_back({true, '(', 0});
    int closers = piece.closers;
    std::size_t operand = std::string::npos; // where the pending operand starts
    for (std::size_t i = piece.begin; i < piece.end; ++i) {
        const char c = text[i];
        if (classify_char(c) == 1) {
            if (operand == std::string::npos)
                operand = i;
            continue;
        }
        if (operand != std::string::npos) {
            const std::string name = text.substr(operand, i - operand);
            operand = std::string::npos;
            if (isFunction(name)) {
                if (c != '(')
                    throw orvane::ToolError(
                        orvane::format("ERROR : Function \"%s\" don't have arg. in %s\n",
                                       name.c_str(), fileName_.c_str()),
                        1);
                // The argument runs to the matching ")": in the text, or one of the closing
                // brackets after it, or to the very end.
                Argument argument{i + 1, piece.end, 0};
                const std::size_t close = source.closing(i);
                const bool closedInText = close != std::string::npos && close < piece.end;
                if (closedInText) {
                    argument.end = close;
                } else {
                    // The unclosed call needs `open` closing brackets: its own and those its
                    // argument leaves open. With a balance of 1 and 3 closers, open is 2: one goes
                    // to the argument, one ends the call and one stays with this piece. When there
                    // are too few, the argument takes them all.
                    const long open = 1 + source.balance(i + 1, piece.end);
                    argument.closers = static_cast<int>(open <= closers ? open - 1 : closers);
                    closers = open <= closers ? closers - static_cast<int>(open) : 0;
                }
                if (const std::optional<double> value = evaluateFunction(name, source, argument))
                    tokens.push_back({false, 0, *value});
                if (!closedInText)
                    break;
                // Scanning resumes after the matching bracket. The call's brackets get no tokens,
                // as its value replaces the whole call.
                i = close;
                continue;
            }
            tokens.push_back({false, 0, evaluate_formula(name, 0)});
        }
        tokens.push_back({true, c, 0});
    }
    if (operand != std::string::npos) {
        // Ended by the first closing bracket after the text, or dropped at the very end.
        const std::string name = text.substr(operand, piece.end - operand);
        if (isFunction(name))
            throw orvane::ToolError(
                orvane::format("ERROR : Function \"%s\" don't have arg. in %s\n", name.c_str(),
                               fileName_.c_str()),
                1);
        if (closers > 0)
            tokens.push_back({false, 0, evaluate_formula(name, 0)});
    }
    tokens.insert(tokens.end(), static_cast<std::size_t>(closers), FormulaToken{true, ')', 0});
    return tokens;
}

// Arguments are evaluated as pieces of their own. A second comma at the top level of a
// two-argument call gives no value, and tokenize then adds no token for it.
std::optional<double> FormulaEvaluator::evaluateFunction(const std::string &name,
                                                         const FormulaText &source,
                                                         const Argument &argument) {
    if (isOneArgFunction(name))
        return applyOneArgFunction(name, evaluateArgument(source, argument));
    // Two arguments, split at the first comma outside brackets; a bracket still open at the
    // argument's end holds every later comma.
    const std::string &text = source.text();
    std::size_t comma = std::string::npos;
    for (std::size_t k = argument.begin; k < argument.end; ++k) {
        if (text[k] == '(') {
            const std::size_t close = source.closing(k);
            if (close == std::string::npos || close >= argument.end)
                break;
            // In pow(max(1,2),3) this jumps over the arguments of max, so the comma found is the
            // one before 3.
            k = close;
        } else if (text[k] == ',') {
            if (comma != std::string::npos)
                return std::nullopt;
            comma = k;
        }
    }
    // In pow(2,3) the argument runs from 4 to 7 with the comma at 5, giving 4 to 5 and 6 to 7. The
    // closers follow the end of the text, so only the second part gets them. Without a comma the
    // first part is everything and the second is empty.
    Argument first = argument;
    Argument second{argument.end, argument.end, 0};
    if (comma != std::string::npos) {
        first = {argument.begin, comma, 0};
        second = {comma + 1, argument.end, argument.closers};
    }
    // Separate statements fix the order: the first argument's trace and errors come before the
    // second's.
    const double a = evaluateArgument(source, first);
    const double b = evaluateArgument(source, second);
    return applyTwoArgFunction(name, a, b);
}

// The range leaves out the brackets around the argument; `opened` restores the first and the extra
// closer the last. That closer also lets tokenize keep an operand standing at the very end of the
// argument.
double FormulaEvaluator::evaluateArgument(const FormulaText &source, const Argument &argument) {
    return evaluatePiece({&source, argument.begin, argument.end, argument.closers + 1, true},
                         nullptr);
}

} // namespace dt
