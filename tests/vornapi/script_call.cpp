/*
 * Makes a port information call either directly or in a forked child that writes code, space and
 * text to a pipe. The parent waits for the child's end first and reads the pipe afterwards, which
 * works because the answer, held in a 256-byte buffer, fits in the pipe. A pipe end can be closed
 * early, since closing marks it -1 and the destructor then skips it.
 */
#include "script_call.h"

#include "query_fixture.h"
#include "tests/support/ChildDeadline.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vornapi_test {

Answer portInfo(const std::string &model, const char *params) {
    char buffer[256] = "";
    Answer answer;
    answer.rc = vorn_basic_portinfo(buffer, sizeof buffer, model.c_str(), kRt, params);
    if (answer.rc == VORN_OK)
        answer.text = buffer;
    return answer;
}

Pipe::Pipe(int flags) {
    int ends[2];
    if (::pipe2(ends, flags) == 0) {
        read = ends[0];
        write = ends[1];
    }
}

Pipe::~Pipe() {
    closeRead();
    closeWrite();
}

void Pipe::closeRead() {
    if (read >= 0)
        ::close(read);
    read = -1;
}

void Pipe::closeWrite() {
    if (write >= 0)
        ::close(write);
    write = -1;
}

bool readableWithin(int fd, std::chrono::milliseconds limit) {
    pollfd ready{fd, POLLIN, 0};
    // A pipe whose writers are all gone makes poll report a hangup, which counts as readable too;
    // a timeout or an error does not.
    return ::poll(&ready, 1, static_cast<int>(limit.count())) == 1;
}

std::string lineFrom(int fd) {
    std::string line;
    char c = 0;
    // The limit applies to each character, not to the whole line.
    while (readableWithin(fd, kCallLimit) && ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

CallerProcess::CallerProcess(const std::string &model, const char *params,
                             const std::function<void()> &prepare, CallingThread thread) {
    pid_ = ::fork();
    if (pid_ == 0) {
        prepare();
        Answer answer;
        if (thread == CallingThread::Second)
            std::thread([&] { answer = portInfo(model, params); }).join();
        else
            answer = portInfo(model, params);
        const std::string text = std::to_string(answer.rc) + " " + answer.text;
        ::write(result_.write, text.data(), text.size());
        ::_exit(0);
    }
    // While the parent held its own write end open, the read loop in answer would never see the
    // pipe's end.
    result_.closeWrite();
}

CallerProcess::~CallerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<Answer> CallerProcess::answer(std::chrono::milliseconds limit) {
    const std::optional<int> status = testing_support::waitWithin(pid_, limit);
    // The wait has dealt with the child, so the destructor must not signal an id that may be in
    // use again.
    pid_ = -1;
    if (!status || !WIFEXITED(*status))
        return std::nullopt;
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = ::read(result_.read, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    // Only the first space separates: "0 a b" gives code 0 and text "a b".
    const std::size_t space = text.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    Answer answer;
    answer.rc = std::stoi(text.substr(0, space));
    answer.text = text.substr(space + 1);
    return answer;
}

std::optional<Answer> answerInCaller(const std::string &model, const char *params,
                                     const std::function<void()> &prepare) {
    CallerProcess caller(model, params, prepare);
    return caller.answer();
}

} // namespace vornapi_test
