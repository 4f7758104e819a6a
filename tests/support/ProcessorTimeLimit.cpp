/*
 * Sets a soft processor time limit for an object's lifetime and turns the resulting SIGXCPU into a
 * message followed by the signal's default action.
 */
#include "tests/support/ProcessorTimeLimit.h"

#include <unistd.h>

namespace testing_support {

namespace {

extern "C" void reportTimeLimit(int signal) {
    static const char kMessage[] = "processor time limit passed: the input took far longer than "
                                   "linear time\n";
    (void)::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Whole seconds of processor time used so far, rounded up.
rlim_t usedSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
}

} // namespace

ProcessorTimeLimit::ProcessorTimeLimit(unsigned seconds) {
    struct sigaction action {};
    action.sa_handler = reportTimeLimit;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXCPU, &action, &previousAction_);
    ::getrlimit(RLIMIT_CPU, &previous_);
    rlimit limit = previous_;
    // With 2.3 s of user and 0.4 s of system time used, usedSeconds gives 2 + 0 + 1 = 3, so a
    // bound of 5 puts the limit at 8.
    limit.rlim_cur = usedSeconds() + seconds;
    // setrlimit refuses a soft limit above the hard one.
    if (previous_.rlim_max != RLIM_INFINITY && limit.rlim_cur > previous_.rlim_max)
        limit.rlim_cur = previous_.rlim_max;
    ::setrlimit(RLIMIT_CPU, &limit);
}

ProcessorTimeLimit::~ProcessorTimeLimit() {
    ::setrlimit(RLIMIT_CPU, &previous_);
    ::sigaction(SIGXCPU, &previousAction_, nullptr);
}

} // namespace testing_support
