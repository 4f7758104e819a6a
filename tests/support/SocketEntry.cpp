#include "tests/support/SocketEntry.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testing_support {

bool makeSocketEntry(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A longer path would be cut short and the entry made under another name.
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace testing_support
