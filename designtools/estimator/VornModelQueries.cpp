/*
 * Forwards each query to the library and returns its result code unchanged; the figures go
 * straight into the caller's storage.
 */
#include "designtools/estimator/ModelQueries.h"

#include "vornapi/vornapi.h"
#include "vornapi/vornapi_query.h"

namespace dt {

int VornModelQueries::estimate(Kind kind, double out[3], const std::string &modelPath, int level,
                               const std::string &params) {
    switch (kind) {
    case kShape:
        return vorn_basic_shape(out, 0, modelPath.c_str(), level, params.c_str());
    case kTiming:
        return vorn_basic_timing(out, 0, modelPath.c_str(), level, params.c_str());
    case kPower:
        return vorn_basic_power(out, 0, modelPath.c_str(), level, params.c_str());
    }
    // Reached only by a value outside the three kinds; `out` is then untouched.
    return -1;
}

int VornModelQueries::gateFactor(double &factor, const std::string &modelPath, int level) {
    // The call takes the index by address, so it needs a variable.
    const int index = 0;
    return vorn_basic_get_translate_value(&factor, 0, &index, "gate", modelPath.c_str(), level);
}

} // namespace dt
