// Waiting for a child process that might never end, with a deadline: the wait ends as soon as
// the child does (its process descriptor turns readable), so a quick child costs no time, and a
// child still running at the deadline is killed, so that a call that waits for ever fails its
// test instead of hanging the run.
#ifndef TESTS_SUPPORT_CHILDDEADLINE_H
#define TESTS_SUPPORT_CHILDDEADLINE_H

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace testing_support {

// The wait status of the child `pid`, which is reaped; nullopt when it had not ended within
// `limit` (it is killed and reaped then).
std::optional<int> waitWithin(pid_t pid, std::chrono::milliseconds limit);

} // namespace testing_support

#endif
