// Any bytes as a formula file: the evaluator computes the nine keys or stops with a message.
// One evaluator for all nine (keys evaluated once and remembered) answers each key as a fresh
// evaluator does.
#include "common/tool_error.h"
#include "designtools/estimator/FormulaEvaluator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

struct Answer {
    double value = 0;
    std::string error;
    bool operator==(const Answer &other) const {
        const bool sameValue =
            value == other.value || (std::isnan(value) && std::isnan(other.value));
        return sameValue && error == other.error;
    }
};

Answer evaluate(dt::FormulaEvaluator &evaluator, const char *key) {
    Answer answer;
    try {
        answer.value = evaluator.evaluate_formula(key, 0);
    } catch (const orvane::ToolError &error) {
        answer.error = error.what();
    }
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string formulas(reinterpret_cast<const char *>(data), size);
    dt::estimate_table table;
    table.area = {{1, 2, 3}};
    table.delay = {{1, 2, 3}};
    table.power = {{1, 2, 3}};
    dt::arch_variables variables;
    variables.stages = 5;
    std::ostringstream trace;
    dt::FormulaEvaluator shared(
        table, variables, [&] { return formulas; }, trace);
    for (const char *key : {"area.max", "area.typ", "area.min", "delay.max", "delay.typ",
                            "delay.min", "spower.max", "spower.typ", "spower.min"}) {
        std::ostringstream freshTrace;
        dt::FormulaEvaluator fresh(
            table, variables, [&] { return formulas; }, freshTrace);
        if (!(evaluate(shared, key) == evaluate(fresh, key)))
            std::abort();
    }
    return 0;
}
