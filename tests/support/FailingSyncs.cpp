#include "tests/support/FailingSyncs.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

// The rule in force; empty for none.
testing_support::SyncRule syncRule;

} // namespace

// Defined in the program, it is the fsync every library of the process calls.
extern "C" int fsync(int fd) {
    if (syncRule)
        if (const int error = syncRule(fd)) {
            errno = error;
            return -1;
        }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace testing_support {

void failSyncs(SyncRule rule) { syncRule = std::move(rule); }

} // namespace testing_support
