// Every processor a test may run on kept busy, as other jobs keep a loaded machine busy: one
// process of its own spins on each for as long as the object lives, and is killed and reaped
// when it goes (or when the test's process ends, however it ends). The spinners are the test's
// children, never those of what the test starts.
#ifndef ORVANE_TESTS_SUPPORT_BUSYPROCESSORS_H
#define ORVANE_TESTS_SUPPORT_BUSYPROCESSORS_H

#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class BusyProcessors {
public:
    BusyProcessors();
    BusyProcessors(const BusyProcessors &) = delete;
    BusyProcessors &operator=(const BusyProcessors &) = delete;
    ~BusyProcessors();

    // How many spin.
    std::size_t count() const { return spinners_.size(); }

private:
    std::vector<pid_t> spinners_;
};

// Pins the calling process, and what it starts from then on, to the first two processors it may
// run on (to the one, where it may run on one only); false when it cannot.
bool pinToTwoProcessors();

} // namespace testing_support

#endif
