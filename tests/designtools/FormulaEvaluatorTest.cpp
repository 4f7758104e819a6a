// The formula evaluator's rules: left-to-right groups, functions, clamping, keys, refusals.
#include "designtools/estimator/FormulaEvaluator.h"
#include "common/tool_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Runs formula texts against one fixed set of estimates and checks the value, the error text and
// the trace that come back. evaluate() builds a new table, evaluator and trace stream for each
// call, so no result carries over from one check to the next. It turns a thrown ToolError into
// text; the value then stays 0 and the trace keeps what was written before the failure. The last
// test needs none of this and checks est_triple_max directly.
struct Outcome {
    double value = 0;
    std::string error;
    std::string trace;
};

// Two resources with known estimates and a design of five stages and four resources.
Outcome evaluate(const std::string &formulas, const std::string &key) {
    // Each triple is min, typ, max. Sum_ keys add over the resources, so Sum_area_max is 120 + 12
    // = 132; Max_ keys take the largest, so Max_delay_min is 1.5, from the second resource.
    dt::estimate_table table;
    table.area = {{100, 110, 120}, {10, 11, 12}};
    table.delay = {{1, 2, 3}, {1.5, 1.5, 4}};
    table.power = {{5, 6, 7}, {1, 1, 1}};
    dt::arch_variables variables;
    variables.stages = 5;
    variables.num_of_res = 4;
    std::ostringstream trace;
    dt::FormulaEvaluator evaluator(
        table, variables, [&] { return formulas; }, trace);
    Outcome outcome;
    try {
        outcome.value = evaluator.evaluate_formula(key, 0);
    } catch (const orvane::ToolError &error) {
        outcome.error = error.what();
    }
    outcome.trace = trace.str();
    return outcome;
}

// An empty error means the row must succeed; value is compared only then, so the 0 in the failing
// rows is a filler.
struct Case {
    std::string expression;
    double value;
    const char *error;
};

std::string repeated(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

const char *const kNestingError = "ERROR : Formulas nest deeper than 256 levels in formula.dat\n";

TEST(FormulaEvaluator, ExpressionTable) {
    // Operators have no precedence: (1+2*3) is 3*3 = 9. A negative result becomes 0 for a whole
    // bracketed formula and for a function's argument, but not for an inner bracket: ((0-5)+7) is
    // -5+7 = 2, while abs((0-5)) is 0.
    const Case cases[] = {
        {"0.5", 0.5, ""},
        {"-5", -5, ""},
        {"2*3", 2, ""}, // a number text: its leading number
        {"(1+2*3)", 9, ""},
        {"( Sum_area_max * 1.2 )", 132 * 1.2, ""},
        {"(Max_delay_max+0.3*2)", (4 + 0.3) * 2, ""},
        {"(Max_delay_min)", 1.5, ""},
        {"(Sum_power_typ)", 7, ""},
        {"(P_stage*N_res)", 20, ""},
        {"(0-5)", 0, ""},
        {"((0-5)+7)", 2, ""},
        {"(log2(N_res)*4)", 8, ""},
        {"(abs((0-5)))", 0, ""},
        {"(max(Sum_area_max,1000))", 1000, ""},
        {"(min(2,(1+2)))", 2, ""},
        {"(pow(2,10))", 1024, ""},
        {"(sqrt(16)+ceil(1.2)+floor(1.8))", 7, ""},
        {"(other+1)", 43, ""},
        {"(max(1,2,3)+1)", 0, "not kisuu.\n"}, // three arguments: the call yields no value
        {"(Max_delay_max)+1", 0, "Error: Compute Error"},
        {"( -5 )", 0, "not kisuu.\n"},
        {"(pow(2))", 0, "Error: Compute Error"},
        {"(log2)", 0, "ERROR : Function \"log2\" don't have arg. in formula.dat\n"},
        {"(Sum_area_mx)", 0, "ERROR : Cannot find kye \"Sum_area_mx\" in formula.dat\n"},
        {"(1+*+2)", 0, "Error: value\n"},
        {"()", 0, "Error: Compute Error"},
        {"(self+1)", 0, "ERROR : Formula \"self\" refers to itself in formula.dat\n"},
        {"(loop_a)", 0, "ERROR : Formula \"loop_a\" refers to itself in formula.dat\n"},
        // Brackets nest without limit; function calls up to the nesting limit.
        {repeated("(", 100000) + "2" + repeated(")", 100000), 2, ""},
        {"(" + repeated("abs(", 250) + "3" + repeated(")", 251), 3, ""},
        {"(" + repeated("abs(", 300) + "3" + repeated(")", 301), 0, kNestingError},
        {"(" + repeated("max(1,", 300) + "3" + repeated(")", 301), 0, kNestingError},
        {"(" + repeated("1+", 100000) + "1)", 100001, ""},
    };
    for (const Case &c : cases) {
        // Each row's file also holds the keys that some rows refer to, and starts with a comment
        // and a blank line that must be skipped.
        const std::string file = std::string("# comment\n\nk : ") + c.expression +
                                 "\nother:42\nself:(self+1)\nloop_a:(loop_b)\nloop_b:(loop_a)\n";
        const Outcome outcome = evaluate(file, "k");
        // The longest expressions exceed 100000 characters, so a failure message shows just the
        // start.
        EXPECT_EQ(outcome.error, c.error) << c.expression.substr(0, 40);
        if (!*c.error) {
            EXPECT_NEAR(outcome.value, c.value, 1e-9) << c.expression.substr(0, 40);
        }
    }
}

TEST(FormulaEvaluator, FileErrors) {
    // A space before the # keeps the line from being skipped as a comment, so it lacks a colon.
    // Line numbers start at 1 and count blank lines.
    EXPECT_EQ(evaluate("k:1\n #x\n", "k").error,
              "ERROR : Cannot find \":\" in formula.dat,line2\n");
    // Every line is read, also those after the key.
    EXPECT_EQ(evaluate("k:(other)\nother:1\n\nbad\nworse\n", "k").error,
              "ERROR : Cannot find \":\" in formula.dat,line4\n");
    EXPECT_EQ(evaluate("k:1\nk:2\n", "k").error,
              "ERROR : There are two more than \"k\" in formula.dat\n");
    EXPECT_EQ(evaluate("k:1\n", "area.max").error,
              "ERROR : Cannot find kye \"area.max\" in formula.dat\n");
}

TEST(FormulaEvaluator, TraceShowsUsedKeysFirst) {
    // inner is worked out while k is being resolved, so its block comes first and k's block shows
    // its value, 3, instead of its name.
    const Outcome outcome = evaluate("k:(inner*2)\ninner:(1+2)\n", "k");
    EXPECT_EQ(outcome.value, 6);
    EXPECT_EQ(outcome.trace, "inner\n(\n1.000000\n+\n2.000000\n)\n=> 3.000000\n\n"
                             "k\n(\n3.000000\n*\n2.000000\n)\n=> 6.000000\n\n");
    EXPECT_EQ(evaluate("k:0.5\n", "k").trace, "");
    // A call left open takes the text's end; its argument then reads as closed by the
    // brackets that close the enclosing argument.
    const Outcome open = evaluate("k:(abs(abs(3\n", "k");
    EXPECT_EQ(open.error, "Error: Compute Error");
    // The innermost argument completes; the enclosing one stops where its closing bracket is
    // missing, so it has no result line, and k's own block never starts.
    EXPECT_EQ(open.trace, "(3)\n(\n3.000000\n)\n=> 3.000000\n\n(abs(3)\n(\n3.000000\n");
}

TEST(FormulaEvaluator, EachKeyIsEvaluatedOnce) {
    // k16 uses k15 twice, which uses k14 twice, ...: one evaluation and one trace per key.
    std::string file = "k0:(1+1)\n";
    for (int i = 1; i <= 16; ++i)
        file += "k" + std::to_string(i) + ":(k" + std::to_string(i - 1) + "+k" +
                std::to_string(i - 1) + ")\n";
    const Outcome doubled = evaluate(file, "k16");
    EXPECT_EQ(doubled.error, "");
    // k0 is 2 and each later key doubles it, giving 2 to the power 17.
    EXPECT_EQ(doubled.value, 131072);
    std::size_t results = 0;
    for (std::size_t at = doubled.trace.find("=> "); at != std::string::npos;
         at = doubled.trace.find("=> ", at + 1))
        ++results;
    EXPECT_EQ(results, 17u);

    // A chain of keys, each using the next, is bounded like nested calls.
    std::string chain;
    for (int i = 0; i < 300; ++i)
        chain += "c" + std::to_string(i) + ":(c" + std::to_string(i + 1) + ")\n";
    EXPECT_EQ(evaluate(chain + "c300:1\n", "c0").error, kNestingError);
    // Starting the text at c100 leaves 200 linked keys, below the limit of 256.
    EXPECT_EQ(evaluate(chain.substr(chain.find("c100:")) + "c300:1\n", "c100").value, 1);
}

TEST(FormulaEvaluator, TripleMaxTakesTheNewValueOnTies) {
    dt::est_triple best{1, 5, 3};
    // Members are compared separately. NAN compares false with everything, so its arrival in max
    // shows that the old value stays only when it is greater; equal numbers could not show this.
    dt::est_triple_max(best, {2, 5, NAN});
    EXPECT_EQ(best.min, 2);
    EXPECT_EQ(best.typ, 5);
    EXPECT_TRUE(std::isnan(best.max));
}

} // namespace
