/*
 * Builds the path of a thread's child list in the caller's buffer, and tests by that path whether
 * the list exists.
 */
#include "vornapi/keeper/child_lists.h"

#include "vornapi/keeper/decimal_name.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vornapi {

void threadListPath(pid_t thread, char (&path)[48]) {
    char id[16];
    decimalName(thread, id);
    const std::size_t length = std::strlen(id);
    // The first two copies leave no terminator; the last brings it, so 42 gives
    // "task/42/children".
    std::memcpy(path, "task/", 5);
    std::memcpy(path + 5, id, length);
    std::memcpy(path + 5 + length, "/children", sizeof "/children");
}

bool childListsKept(int process, pid_t pid) {
    char path[48];
    threadListPath(pid, path);
    return ::faccessat(process, path, F_OK, 0) == 0;
}

} // namespace vornapi
