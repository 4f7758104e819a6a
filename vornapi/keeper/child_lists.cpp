#include "vornapi/keeper/child_lists.h"

namespace vornapi {

bool childListsKept(int proc, pid_t self) {
    char id[16];
    decimalName(self, id);
    char path[64];
    const std::size_t length = std::strlen(id);
    // "ID/task/ID/children"
    char *at = path;
    std::memcpy(at, id, length);
    at += length;
    std::memcpy(at, "/task/", 6);
    at += 6;
    std::memcpy(at, id, length);
    at += length;
    std::memcpy(at, "/children", sizeof "/children");
    return ::faccessat(proc, path, F_OK, 0) == 0;
}

} // namespace vornapi
