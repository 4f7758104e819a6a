// What the estimator gathers for its formulas: per-resource estimates and the design's
// architecture variables.
#ifndef ORVANE_DESIGNTOOLS_ESTIMATERECORDS_H
#define ORVANE_DESIGNTOOLS_ESTIMATERECORDS_H

#include <vector>

namespace dt {

struct est_triple {
    double min = 0;
    double typ = 0;
    double max = 0;
};

void est_triple_add(est_triple &sum, const est_triple &value);
// Each column becomes the larger value; on a tie, or when the two cannot be compared, the
// new one.
void est_triple_max(est_triple &best, const est_triple &value);

// One row per resource, in the order of the design's resource list.
struct estimate_table {
    std::vector<est_triple> area;
    std::vector<est_triple> delay;
    std::vector<est_triple> power;
    int count() const { return static_cast<int>(area.size()); }
};

struct arch_variables {
    int stages = 0;
    int width_of_inst = 0;
    int width_of_data = 0;
    int num_of_inst = 0;
    int num_of_inst_t = 0;
    int num_of_res = 0;
    int flag_multi_cycle_inter = 0;
    int flag_data_hazard_inter = 0;
    int flag_delayed_branch = 0;
};

} // namespace dt

#endif
