/*
 * Polls a process descriptor for the child's end, then reaps the child with waitpid whichever way
 * the poll went.
 */
#include "tests/support/ChildDeadline.h"

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

// A descriptor that turns readable when the process ends; -1 when the system has none.
class ProcessDescriptor {
public:
    explicit ProcessDescriptor(pid_t pid)
        : fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ProcessDescriptor(const ProcessDescriptor &) = delete;
    ProcessDescriptor &operator=(const ProcessDescriptor &) = delete;
    ~ProcessDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<int> waitWithin(pid_t pid, std::chrono::milliseconds limit) {
    const ProcessDescriptor process(pid);
    pollfd ready{process.fd(), POLLIN, 0};
    const bool ended = process.fd() >= 0 && ::poll(&ready, 1, static_cast<int>(limit.count())) == 1;
    // The child is not reaped yet, so its pid cannot have passed to another process even if it has
    // just ended.
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child's status is dropped, so the caller can tell the deadline from an end by
    // signal.
    return ended ? std::optional<int>(status) : std::nullopt;
}

} // namespace testing_support
