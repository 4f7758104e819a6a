// estimator: area, delay and static power of a design from the model database.
#include "designtools/estimator/Estimator.h"
#include "common/standard_descriptors.h"
#include "common/standard_output.h"
#include "common/tool_error.h"
#include "common/write_all.h"

#include <iostream>
#include <new>
#include <unistd.h>

namespace {

int estimateOnStandardOutput(int argc, char **argv) {
    orvane::StandardOutput out;
    dt::VornModelQueries models;
    const int status = dt::run_estimator(argc, argv, out.stream(), std::cerr, models);
    // A table that never reached standard output is a failure.
    if (const int error = out.finish()) {
        std::cerr << "estimator: cannot write standard output: " << orvane::errnoText(error)
                  << "\n";
        return 1;
    }
    return status;
}

} // namespace

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    try {
        return estimateOnStandardOutput(argc, argv);
    } catch (const std::bad_alloc &) {
        // Memory that ran out outside the run's own guard (standard output not yet made, say):
        // told as the run tells it, straight on the descriptor.
        orvane::writeAll(STDOUT_FILENO, "memory allocation error.\n");
        return 1;
    }
}
