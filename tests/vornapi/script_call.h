// Script calls made by a test: in this process, or in a child process of their own, the
// caller, whose end the test awaits with a deadline, so that a call that never returns fails
// its test rather than hanging the run. Pipes to talk with a script while it runs.
#ifndef TESTS_VORNAPI_SCRIPT_CALL_H
#define TESTS_VORNAPI_SCRIPT_CALL_H

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vornapi_test {

inline constexpr std::chrono::seconds kCallLimit(20);

// The port information a script model answers: the call's code, and the text when it gave one.
struct Answer {
    int rc = -1;
    std::string text;
};

Answer portInfo(const std::string &model, const char *params = "");

// Both ends of a pipe, closed when it goes.
struct Pipe {
    int read = -1;
    int write = -1;
    explicit Pipe(int flags = O_CLOEXEC);
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    ~Pipe();
    void closeRead();
    void closeWrite();
};

// Whether `fd` turns readable (a line, or its end) within the limit.
bool readableWithin(int fd, std::chrono::milliseconds limit);

// A line written to `fd`, read once it is there; what came before the end when no line ends.
std::string lineFrom(int fd);

// Whether no process has the id `pid` (any more).
bool processGone(pid_t pid);

// Which thread of the caller makes the call.
enum class CallingThread { Main, Second };

// A call made in a child process, the caller, once `prepare` has run there.
class CallerProcess {
public:
    CallerProcess(const std::string &model, const char *params,
                  const std::function<void()> &prepare, CallingThread thread = CallingThread::Main);
    CallerProcess(const CallerProcess &) = delete;
    CallerProcess &operator=(const CallerProcess &) = delete;
    // Kills the caller if it still runs.
    ~CallerProcess();

    pid_t pid() const { return pid_; }
    // The answer once the caller has ended; nullopt when it did not end within `limit` (it is
    // killed then) or ended without one.
    std::optional<Answer> answer(std::chrono::milliseconds limit = kCallLimit);

private:
    Pipe result_;
    pid_t pid_ = -1;
};

// The answer of the call made in a caller once `prepare` has run there; nullopt when the caller
// did not end within the limit.
std::optional<Answer> answerInCaller(const std::string &model, const char *params,
                                     const std::function<void()> &prepare);

} // namespace vornapi_test

#endif
