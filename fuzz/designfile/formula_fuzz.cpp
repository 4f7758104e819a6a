// Any bytes as a formula file: the evaluator computes the nine keys or stops with a message.
#include "common/tool_error.h"
#include "designtools/estimator/FormulaEvaluator.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string formulas(reinterpret_cast<const char *>(data), size);
    dt::estimate_table table;
    table.area = {{1, 2, 3}};
    table.delay = {{1, 2, 3}};
    table.power = {{1, 2, 3}};
    dt::arch_variables variables;
    variables.stages = 5;
    std::ostringstream trace;
    dt::FormulaEvaluator evaluator(
        table, variables, [&] { return formulas; }, trace);
    for (const char *key : {"area.max", "delay.min", "spower.typ"}) {
        try {
            evaluator.evaluate_formula(key, 0);
        } catch (const orvane::ToolError &) {
        }
    }
    return 0;
}
