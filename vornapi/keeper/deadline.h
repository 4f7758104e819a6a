// The point in time at which a script's keeper gives up on what the script left, on the
// monotonic clock, read with clock_gettime alone so that the copy of a process that fork made
// may look at it.
#ifndef VORNAPI_KEEPER_DEADLINE_H
#define VORNAPI_KEEPER_DEADLINE_H

#include <chrono>

namespace vornapi {

class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds fromNow);

    // Milliseconds left by the clock now; 0 once the deadline has passed.
    long long leftMs();
    // Whether the deadline has passed. A loop may ask at each step: the clock is read at the
    // first question and every kStepsPerReading-th after it only, and a deadline once seen
    // passed stays passed.
    bool passed();

private:
    static constexpr unsigned kStepsPerReading = 16;

    long long atMs_;
    unsigned steps_ = 0;
    bool passed_ = false;
};

} // namespace vornapi

#endif
