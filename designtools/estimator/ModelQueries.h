// The model-database estimates the estimator asks for; the library answers them, tests fake
// them.
#ifndef ORVANE_DESIGNTOOLS_MODELQUERIES_H
#define ORVANE_DESIGNTOOLS_MODELQUERIES_H

#include <string>

namespace dt {

class ModelQueries {
public:
    enum Kind { kShape = 1, kTiming = 2, kPower = 3 };
    virtual ~ModelQueries() = default;
    // Fills max, typ, min (the library's order); returns the library's result code.
    virtual int estimate(Kind kind, double out[3], const std::string &modelPath, int level,
                         const std::string &params) = 0;
    // The factor that turns area into gates.
    virtual int gateFactor(double &factor, const std::string &modelPath, int level) = 0;
};

class VornModelQueries : public ModelQueries {
public:
    int estimate(Kind kind, double out[3], const std::string &modelPath, int level,
                 const std::string &params) override;
    int gateFactor(double &factor, const std::string &modelPath, int level) override;
};

} // namespace dt

#endif
