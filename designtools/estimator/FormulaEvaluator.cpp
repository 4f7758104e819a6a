#include "designtools/estimator/FormulaEvaluator.h"

#include "designtools/DesignError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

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

bool number_text(const std::string &text, double &out) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/'))
            return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

namespace {

[[noreturn]] void computeError() { throw DesignError("Error: Compute Error"); }

bool isOneArgFunction(const std::string &name) {
    static const char *const names[] = {"log2", "ln",   "log10", "exp",
                                        "sqrt", "ceil", "floor", "abs"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool isTwoArgFunction(const std::string &name) {
    return name == "pow" || name == "max" || name == "min";
}

} // namespace

FormulaEvaluator::FormulaEvaluator(const estimate_table &estimates, const arch_variables &variables,
                                   std::function<std::string()> readFormulaFile,
                                   std::ostream &trace, std::string fileName)
    : estimates_(estimates), variables_(variables), readFormulaFile_(std::move(readFormulaFile)),
      trace_(trace), fileName_(std::move(fileName)) {}

std::string FormulaEvaluator::read_formula(const std::string &key) {
    std::istringstream file(readFormulaFile_());
    std::string line;
    std::string expression;
    int found = 0;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            throw DesignError(
                format("ERROR : Cannot find \":\" in %s,line%d\n", fileName_.c_str(), number));
        if (line.compare(0, colon, key) == 0 && colon == key.size()) {
            if (found++ == 0)
                expression = line.substr(colon + 1);
        }
    }
    if (found == 0)
        throw DesignError(
            format("ERROR : Cannot find kye \"%s\" in %s\n", key.c_str(), fileName_.c_str()));
    if (found > 1)
        throw DesignError(format("ERROR : There are two more than \"%s\" in %s\n", key.c_str(),
                                 fileName_.c_str()));
    return expression;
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

bool FormulaEvaluator::evaluate_function(const std::string &name, const std::string &arguments,
                                         double &out) {
    if (isOneArgFunction(name)) {
        const double x = evaluateExpression("(" + arguments + ")", "(" + arguments + ")");
        if (name == "log2")
            out = std::log10(x) / std::log10(2.0);
        else if (name == "ln")
            out = std::log(x);
        else if (name == "log10")
            out = std::log10(x);
        else if (name == "exp")
            out = std::exp(x);
        else if (name == "sqrt")
            out = std::sqrt(x);
        else if (name == "ceil")
            out = std::ceil(x);
        else if (name == "floor")
            out = std::floor(x);
        else
            out = x < 0 ? -x : x;
        return true;
    }
    // Two arguments, split at the first comma outside brackets.
    std::vector<std::size_t> commas;
    int depth = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == '(')
            ++depth;
        else if (arguments[i] == ')')
            --depth;
        else if (arguments[i] == ',' && depth == 0)
            commas.push_back(i);
    }
    if (commas.size() > 1)
        return false;
    const std::string first = commas.empty() ? arguments : arguments.substr(0, commas[0]);
    const std::string second = commas.empty() ? "" : arguments.substr(commas[0] + 1);
    const double a = evaluateExpression("(" + first + ")", "(" + first + ")");
    const double b = evaluateExpression("(" + second + ")", "(" + second + ")");
    if (name == "pow")
        out = std::pow(a, b);
    else if (name == "max")
        out = a > b ? a : b;
    else
        out = a <= b ? a : b;
    return true;
}

double FormulaEvaluator::evaluate_formula(const std::string &text, int mode) {
    if (mode == 1)
        return evaluateExpression(text, text);
    double value = 0;
    if (number_text(text, value) || lookup_arch_variable(text, value) ||
        lookup_aggregate(text, value))
        return value;
    if (std::find(keysInProgress_.begin(), keysInProgress_.end(), text) != keysInProgress_.end())
        throw DesignError(format("ERROR : Formula \"%s\" refers to itself in %s\n", text.c_str(),
                                 fileName_.c_str()));
    const std::string expression = read_formula(text);
    if (number_text(expression, value))
        return value;
    keysInProgress_.push_back(text);
    value = evaluateExpression(expression, text);
    keysInProgress_.pop_back();
    return value;
}

std::vector<FormulaEvaluator::Token> FormulaEvaluator::tokenize(const std::string &text) {
    std::vector<Token> tokens;
    std::string operand;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (classify_char(c) == 1) {
            operand += c;
            continue;
        }
        if (!operand.empty()) {
            const std::string name = operand;
            operand.clear();
            if (isOneArgFunction(name) || isTwoArgFunction(name)) {
                if (c != '(')
                    throw DesignError(format("ERROR : Function \"%s\" don't have arg. in %s\n",
                                             name.c_str(), fileName_.c_str()));
                std::size_t end = i + 1;
                for (int depth = 1; end < text.size(); ++end) {
                    if (text[end] == '(')
                        ++depth;
                    else if (text[end] == ')' && --depth == 0)
                        break;
                }
                double value = 0;
                if (evaluate_function(name, text.substr(i + 1, end - i - 1), value))
                    tokens.push_back({false, 0, value});
                i = end; // past the call's closing bracket
                continue;
            }
            tokens.push_back({false, 0, evaluate_formula(name, 0)});
        }
        tokens.push_back({true, c, 0});
    }
    // A function name at the very end has no argument list.
    if (isOneArgFunction(operand) || isTwoArgFunction(operand))
        throw DesignError(format("ERROR : Function \"%s\" don't have arg. in %s\n", operand.c_str(),
                                 fileName_.c_str()));
    return tokens;
}

double FormulaEvaluator::reduce(std::vector<Token> &tokens) {
    if (tokens.size() < 3 || !tokens.front().isChar || tokens.front().c != '(' ||
        !tokens.back().isChar || tokens.back().c != ')')
        computeError();
    while (tokens.size() > 2) {
        std::size_t close = 1;
        while (close < tokens.size() && !(tokens[close].isChar && tokens[close].c == ')'))
            ++close;
        if (close == tokens.size())
            computeError();
        std::size_t open = 0;
        for (std::size_t i = close; i-- > 1;) {
            if (tokens[i].isChar && tokens[i].c == '(') {
                open = i;
                break;
            }
        }
        std::size_t n = close - open - 1;
        if (n % 2 == 0)
            throw DesignError("not kisuu.\n");
        if (!tokens[open].isChar)
            throw DesignError("Error: char\n");
        tokens.erase(tokens.begin() + static_cast<long>(open));
        if (tokens[open].isChar)
            throw DesignError("Error: value\n");
        double group = tokens[open].value;
        tokens.erase(tokens.begin() + static_cast<long>(open));
        while (n > 2) {
            const Token op = tokens[open];
            if (!op.isChar || classify_char(op.c) != 4)
                throw DesignError("Error: \n");
            tokens.erase(tokens.begin() + static_cast<long>(open));
            if (tokens[open].isChar)
                throw DesignError("Error: value\n");
            const double value = tokens[open].value;
            tokens.erase(tokens.begin() + static_cast<long>(open));
            switch (op.c) {
            case '+':
                group += value;
                break;
            case '-':
                group -= value;
                break;
            case '*':
                group *= value;
                break;
            default:
                group /= value;
                break;
            }
            n -= 2;
        }
        tokens[open] = {false, 0, group};
    }
    if (tokens.front().isChar)
        computeError();
    return tokens.front().value;
}

double FormulaEvaluator::evaluateExpression(const std::string &text, const std::string &traceName) {
    std::vector<Token> tokens = tokenize(text);
    trace_ << traceName << "\n";
    for (const Token &token : tokens) {
        if (token.isChar)
            trace_ << token.c << "\n";
        else
            trace_ << format("%f\n", token.value);
    }
    double result = reduce(tokens);
    trace_ << format("=> %f\n", result) << "\n";
    return result < 0 ? 0 : result;
}

} // namespace dt
