#include "vornapi/keeper/deadline.h"

#include <ctime>

namespace vornapi {

namespace {

// Milliseconds of the monotonic clock.
long long nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

Deadline::Deadline(std::chrono::milliseconds fromNow) : atMs_(nowMs() + fromNow.count()) {}

long long Deadline::leftMs() {
    const long long left = passed_ ? 0 : atMs_ - nowMs();
    passed_ = left <= 0;
    return passed_ ? 0 : left;
}

bool Deadline::passed() {
    if (!passed_ && steps_++ % kStepsPerReading == 0)
        leftMs();
    return passed_;
}

} // namespace vornapi
