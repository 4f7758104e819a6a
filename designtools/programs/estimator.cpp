// estimator: area, delay and static power of a design from the model database.
#include "designtools/estimator/Estimator.h"
#include "common/standard_descriptors.h"
#include "common/standard_output.h"
#include "common/tool_error.h"

#include <iostream>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    // Nobody reads the query log and the formula trace: streams without a buffer take them,
    // so no fixed-name file lands in the current directory and no trace text is built.
    std::ostream queryLog(nullptr), formulaLog(nullptr);
    orvane::StandardOutput out;
    dt::EstimatorStreams streams{out.stream(), std::cerr, queryLog, formulaLog};
    dt::VornModelQueries models;
    const int status = dt::run_estimator(argc, argv, streams, models);
    // A table that never reached standard output is a failure.
    if (const int error = out.finish()) {
        std::cerr << "estimator: cannot write standard output: " << orvane::errnoText(error)
                  << "\n";
        return 1;
    }
    return status;
}
