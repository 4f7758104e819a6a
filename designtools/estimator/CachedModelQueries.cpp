/*
 * Looks each query up by its arguments and asks the wrapped database only when no entry exists,
 * then answers from the entry in both cases. Error codes are kept like good answers, so a failing
 * query is not repeated and gives the same code again.
 */
#include "designtools/estimator/CachedModelQueries.h"

#include <algorithm>

namespace dt {

int CachedModelQueries::estimate(Kind kind, double out[3], const std::string &modelPath, int level,
                                 const std::string &params) {
    auto key = std::make_tuple(static_cast<int>(kind), modelPath, level, params);
    auto found = estimates_.find(key);
    if (found == estimates_.end()) {
        Estimate answer;
        // The database starts from the caller's values, as in a direct call; on a later hit they
        // are overwritten unread.
        std::copy(out, out + 3, answer.values.begin());
        answer.code = database_.estimate(kind, answer.values.data(), modelPath, level, params);
        found = estimates_.emplace(std::move(key), answer).first;
    }
    std::copy(found->second.values.begin(), found->second.values.end(), out);
    return found->second.code;
}

int CachedModelQueries::gateFactor(double &factor, const std::string &modelPath, int level) {
    auto key = std::make_pair(modelPath, level);
    auto found = factors_.find(key);
    if (found == factors_.end()) {
        double answer = factor;
        const int code = database_.gateFactor(answer, modelPath, level);
        found = factors_.emplace(std::move(key), std::make_pair(code, answer)).first;
    }
    factor = found->second.second;
    return found->second.first;
}

} // namespace dt
