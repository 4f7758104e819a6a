/*
 * Holds the deadline as an absolute monotonic time in milliseconds, which restart() sets and
 * leftMs() compares with a fresh reading.
 */
#include "vornapi/keeper/deadline.h"

#include <ctime>

namespace vornapi {

namespace {

// Milliseconds of the monotonic clock.
long long nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2345: the part below a millisecond is dropped.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

Deadline::Deadline(std::chrono::milliseconds wait) : waitMs_(wait.count()), atMs_(0) { restart(); }

void Deadline::restart() { atMs_ = nowMs() + waitMs_; }

long long Deadline::leftMs() const {
    const long long left = atMs_ - nowMs();
    return left > 0 ? left : 0;
}

} // namespace vornapi
