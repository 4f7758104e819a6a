// The formula evaluator's rules: left-to-right groups, functions, clamping, keys, refusals.
#include "designtools/estimator/FormulaEvaluator.h"
#include "common/tool_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

struct Outcome {
    double value = 0;
    std::string error;
    std::string trace;
};

// Two resources with known estimates and a design of five stages and four resources.
Outcome evaluate(const std::string &formulas, const std::string &key) {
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

struct Case {
    const char *expression;
    double value;
    const char *error;
};

TEST(FormulaEvaluator, ExpressionTable) {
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
    };
    for (const Case &c : cases) {
        const std::string file = std::string("# comment\n\nk : ") + c.expression +
                                 "\nother:42\nself:(self+1)\nloop_a:(loop_b)\nloop_b:(loop_a)\n";
        const Outcome outcome = evaluate(file, "k");
        EXPECT_EQ(outcome.error, c.error) << c.expression;
        if (!*c.error) {
            EXPECT_NEAR(outcome.value, c.value, 1e-9) << c.expression;
        }
    }
}

TEST(FormulaEvaluator, FileErrors) {
    EXPECT_EQ(evaluate("k:1\n #x\n", "k").error,
              "ERROR : Cannot find \":\" in formula.dat,line2\n");
    EXPECT_EQ(evaluate("k:1\nk:2\n", "k").error,
              "ERROR : There are two more than \"k\" in formula.dat\n");
    EXPECT_EQ(evaluate("k:1\n", "area.max").error,
              "ERROR : Cannot find kye \"area.max\" in formula.dat\n");
}

TEST(FormulaEvaluator, TraceShowsUsedKeysFirst) {
    const Outcome outcome = evaluate("k:(inner*2)\ninner:(1+2)\n", "k");
    EXPECT_EQ(outcome.value, 6);
    EXPECT_EQ(outcome.trace, "inner\n(\n1.000000\n+\n2.000000\n)\n=> 3.000000\n\n"
                             "k\n(\n3.000000\n*\n2.000000\n)\n=> 6.000000\n\n");
    EXPECT_EQ(evaluate("k:0.5\n", "k").trace, "");
}

TEST(FormulaEvaluator, TripleMaxTakesTheNewValueOnTies) {
    dt::est_triple best{1, 5, 3};
    dt::est_triple_max(best, {2, 5, NAN});
    EXPECT_EQ(best.min, 2);
    EXPECT_EQ(best.typ, 5);
    EXPECT_TRUE(std::isnan(best.max));
}

} // namespace
