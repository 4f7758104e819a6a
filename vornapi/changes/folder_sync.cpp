/*
 * Flushes a folder's entries with fsync; the path overload opens the folder and passes its
 * descriptor on, so both treat EINVAL alike.
 */
#include "vornapi/changes/folder_sync.h"

#include "common/descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vornapi {

int syncFolder(int folder) {
    if (::fsync(folder) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

int syncFolder(const std::string &path) {
    const orvane::Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder ? syncFolder(folder.get()) : errno;
}

} // namespace vornapi
