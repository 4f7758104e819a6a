// estimator: area, delay and static power of a design from the model database.
#include "designtools/estimator/Estimator.h"

#include <iostream>
#include <sstream>

int main(int argc, char **argv) {
    // The query log and the formula trace stay in memory: no fixed-name files in the
    // current directory that a link could redirect.
    std::ostringstream queryLog, formulaLog;
    dt::EstimatorStreams streams{std::cout, std::cerr, queryLog, formulaLog};
    dt::VornModelQueries models;
    return dt::run_estimator(argc, argv, streams, models);
}
