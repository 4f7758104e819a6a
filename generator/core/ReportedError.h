// An error object whose message is the complete line the user sees, for failures that have
// their own fixed wording instead of the "pilgo: error: " form.
#ifndef PLG_REPORTEDERROR_H
#define PLG_REPORTEDERROR_H

#include "generator/core/RunTimeError.h"

#include <string>

namespace Plg {

// The driver prints what() alone on standard error and ends the run with status 255.
class ReportedError : public RunTimeError {
public:
    explicit ReportedError(std::string line) : line_(std::move(line)) {}
    ReportedError(ReportedError &&) = default;
    const char *what() const override { return line_.c_str(); }

private:
    std::string line_;
};

} // namespace Plg

#endif
