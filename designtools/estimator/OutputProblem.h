// The estimator's line for an output (the result file or a log) that cannot be started or
// written: "ERROR : Cannot open PATH: REASON" or "ERROR : Cannot write PATH: REASON".
#ifndef ORVANE_DESIGNTOOLS_OUTPUTPROBLEM_H
#define ORVANE_DESIGNTOOLS_OUTPUTPROBLEM_H

#include "common/pending_file.h"

#include <string>

namespace dt {

enum class OutputStep { Open, Write };

std::string outputProblem(OutputStep step, const orvane::PendingFile &file);

} // namespace dt

#endif
