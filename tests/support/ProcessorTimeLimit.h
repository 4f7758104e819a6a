// A bound on the processor time a test may still use, for a test whose input a scanner reads in
// linear time but would read in quadratic time if it lost its linear handling (a flex scanner
// rescanning a long token at every NUL byte): set far above what the linear code takes and far
// below what the quadratic code would, so that the slow code fails the test instead of only
// slowing it down. Each program the test starts inherits the bound for its own time. Once it is
// passed the process ends with SIGXCPU, after a line on standard error.
#ifndef TESTS_SUPPORT_PROCESSORTIMELIMIT_H
#define TESTS_SUPPORT_PROCESSORTIMELIMIT_H

#include <csignal>
#include <sys/resource.h>

namespace testing_support {

// The bound for a scanner test: its long runs of NUL bytes take well under a second in linear
// time and about half a minute and more in quadratic time, under the sanitizers.
constexpr unsigned kLinearScanSeconds = 5;

class ProcessorTimeLimit {
public:
    // `seconds` more than the process has used so far.
    explicit ProcessorTimeLimit(unsigned seconds);
    ProcessorTimeLimit(const ProcessorTimeLimit &) = delete;
    ProcessorTimeLimit &operator=(const ProcessorTimeLimit &) = delete;
    ~ProcessorTimeLimit();

private:
    rlimit previous_{};
    struct sigaction previousAction_ {};
};

} // namespace testing_support

#endif
