/*
 * Installs a SIGCHLD disposition and provides a handler that reaps without blocking.
 */
#include "child_signals.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>

namespace vornapi_test {

void setChildren(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, nullptr);
}

extern "C" void reapEveryChild(int) {
    const int saved = errno;
    // Several exits can merge into one SIGCHLD, so one call may not suffice.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

} // namespace vornapi_test
