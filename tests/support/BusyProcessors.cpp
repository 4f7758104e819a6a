/*
 * Forks one counting loop per allowed processor and keeps the child ids so that the destructor can
 * end them; a separate function narrows the calling process's own processor set.
 */
#include "tests/support/BusyProcessors.h"

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

[[noreturn]] void spin(pid_t parent) {
    // A parent that died between the fork and prctl would send no death signal, so its id is
    // checked after the request.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(0);
    // The volatile counter keeps the endless loop from being optimised away.
    for (volatile unsigned long turn = 0;; turn = turn + 1) {
    }
}

} // namespace

BusyProcessors::BusyProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                               ? CPU_COUNT(&allowed)
                               : static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    const pid_t self = ::getpid();
    for (int i = 0; i < processors; ++i) {
        const pid_t spinner = ::fork();
        if (spinner == 0)
            spin(self);
        if (spinner > 0)
            spinners_.push_back(spinner);
    }
}

BusyProcessors::~BusyProcessors() {
    // All are killed before the first wait, so none spins on while another is reaped.
    for (const pid_t spinner : spinners_)
        ::kill(spinner, SIGKILL);
    for (const pid_t spinner : spinners_)
        while (::waitpid(spinner, nullptr, 0) < 0 && errno == EINTR) {
        }
}

bool pinToTwoProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    cpu_set_t two;
    CPU_ZERO(&two);
    // With processors 3, 5 and 7 allowed, this picks 3 and 5.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    return ::sched_setaffinity(0, sizeof two, &two) == 0;
}

} // namespace testing_support
