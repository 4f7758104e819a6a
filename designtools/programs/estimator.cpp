// estimator: area, delay and static power of a design from the model database.
#include "designtools/estimator/Estimator.h"
#include "designtools/programs/StandardOutput.h"

#include <iostream>

int main(int argc, char **argv) {
    // Nobody reads the query log and the formula trace: streams without a buffer take them,
    // so no fixed-name file lands in the current directory and no trace text is built.
    std::ostream queryLog(nullptr), formulaLog(nullptr);
    dt::EstimatorStreams streams{std::cout, std::cerr, queryLog, formulaLog};
    dt::VornModelQueries models;
    const int status = dt::run_estimator(argc, argv, streams, models);
    return dt::finish_standard_output("estimator", status, std::cerr);
}
