/*
 * Turns a pending output's own path and reason into one message line, newline included, for
 * RunLogs to keep or collect.
 */
#include "designtools/estimator/OutputProblem.h"

#include "common/tool_error.h"

namespace dt {

std::string outputProblem(OutputStep step, const orvane::PendingFile &file) {
    return orvane::format("ERROR : Cannot %s %s: %s\n", step == OutputStep::Open ? "open" : "write",
                          file.path().c_str(), file.reason().c_str());
}

} // namespace dt
