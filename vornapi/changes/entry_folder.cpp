#include "vornapi/changes/entry_folder.h"

#include "vornapi/changes/folder_sync.h"
#include "vornapi/path_expand.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>

namespace vornapi {

namespace {

// A folder open as a path, a link in its place refused where `noFollow` is O_NOFOLLOW: with
// O_DIRECTORY, O_PATH opens nothing but a folder.
orvane::Descriptor folderAsPath(int at, const char *name, int noFollow) {
    return orvane::Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | noFollow));
}

} // namespace

orvane::Descriptor openEntryFolder(std::initializer_list<std::string_view> folders) {
    const std::optional<std::string> root = expandFileName("$VORNROOT/");
    if (!root)
        return {};
    orvane::Descriptor folder = folderAsPath(AT_FDCWD, root->c_str(), 0);
    for (const std::string_view name : folders) {
        if (!folder)
            break;
        folder = folderAsPath(folder.get(), std::string(name).c_str(), O_NOFOLLOW);
    }
    return folder;
}

int syncHeldFolder(int folder) {
    const orvane::Descriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return opened ? syncFolder(opened.get()) : errno;
}

} // namespace vornapi
