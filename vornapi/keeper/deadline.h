// How long a script's keeper waits for what it signalled to end, on the monotonic clock, read
// with clock_gettime alone so that the copy of a process that fork made may look at it.
#ifndef VORNAPI_KEEPER_DEADLINE_H
#define VORNAPI_KEEPER_DEADLINE_H

#include <chrono>

namespace vornapi {

class Deadline {
public:
    // `wait` from now.
    explicit Deadline(std::chrono::milliseconds wait);

    // The whole wait again, from now.
    void restart();
    // Milliseconds left by the clock now; 0 once the deadline has passed.
    long long leftMs() const;
    bool passed() const { return leftMs() == 0; }

private:
    long long waitMs_;
    long long atMs_;
};

} // namespace vornapi

#endif
