// The model-database answers of one run, kept by their arguments: a resource of the same
// model, level and parameters as an earlier one is answered without asking the database
// again.
#ifndef ORVANE_DESIGNTOOLS_CACHEDMODELQUERIES_H
#define ORVANE_DESIGNTOOLS_CACHEDMODELQUERIES_H

#include "designtools/estimator/ModelQueries.h"

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace dt {

class CachedModelQueries : public ModelQueries {
public:
    explicit CachedModelQueries(ModelQueries &database) : database_(database) {}
    int estimate(Kind kind, double out[3], const std::string &modelPath, int level,
                 const std::string &params) override;
    int gateFactor(double &factor, const std::string &modelPath, int level) override;

private:
    struct Estimate {
        int code = 0;
        std::array<double, 3> values{};
    };
    ModelQueries &database_;
    std::map<std::tuple<int, std::string, int, std::string>, Estimate> estimates_;
    std::map<std::pair<std::string, int>, std::pair<int, double>> factors_;
};

} // namespace dt

#endif
