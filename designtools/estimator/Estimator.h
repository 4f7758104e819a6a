// The estimator: a design's area, delay and static power from the model database's
// estimates of its resources, combined by the formulas of formula.dat.
#ifndef ORVANE_DESIGNTOOLS_ESTIMATOR_H
#define ORVANE_DESIGNTOOLS_ESTIMATOR_H

#include "designtools/designfile/DesignCell.h"
#include "designtools/designfile/DesignRecord.h"
#include "designtools/estimator/EstimateRecords.h"
#include "designtools/estimator/ModelQueries.h"

#include <ostream>
#include <string>
#include <vector>

namespace dt {

// Where the estimator's messages and its query log go.
struct EstimatorStreams {
    std::ostream &out;
    std::ostream &err;
    std::ostream &queryLog; // what vorn.log holds
};

// 0 Area, 1 Performance (also without a Priority item), 2 Power.
int rw_read_priority(const rw_cell *root);

// One estimate of one resource; failed queries are logged and counted in `failures`.
est_triple estimate_resource(int kind, const rw_resource &resource, int priority,
                             ModelQueries &models, EstimatorStreams &streams, int &failures);
estimate_table estimate_resources(const std::vector<rw_resource> &resources, int priority,
                                  ModelQueries &models, EstimatorStreams &streams, int &failures);
arch_variables read_arch_variables(const rw_cell *root, std::ostream &out);
void print_arch_variables(const arch_variables &variables, std::ostream &out);
void print_estimate(const est_triple &area, const est_triple &delay, const est_triple &spower,
                    const est_triple &dpower, const est_triple &cycles, bool success,
                    std::ostream &out);

// The files the estimator reads and writes by fixed names, in the current directory.
struct EstimatorFiles {
    std::string formula = "formula.dat";
    std::string queryLog = "vorn.log";
    std::string formulaLog = "formula.log";
};

// The whole program: its lines on `out` and `err`, its logs published by every run that started
// them, a failed one too, and the result file of -o only by a run that succeeds.
int run_estimator(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
                  ModelQueries &models, const EstimatorFiles &files = {});

} // namespace dt

#endif
