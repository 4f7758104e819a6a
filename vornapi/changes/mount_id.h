// The kernel's id of the mount a file lies in, where statx gives none (a kernel before 5.8): by
// name_to_handle_at (2.6.39), which also names the mount of the file it makes a handle of, and,
// on a file system that makes no handles, by the "mnt_id:" line that /proc shows for a
// descriptor of the file (3.15). All three give one id for one mount.
#ifndef VORNAPI_CHANGES_MOUNT_ID_H
#define VORNAPI_CHANGES_MOUNT_ID_H

#include <cstdint>
#include <optional>
#include <sys/stat.h>

namespace vornapi {

// The mount id of the file `name` in the folder open as `folder` (AT_FDCWD: the working folder),
// looked at with the statx flags `flags` (AT_SYMLINK_NOFOLLOW; AT_EMPTY_PATH with "": the folder
// itself), which statx showed as `seen`: by a file handle, else by /proc, both asked of one
// descriptor of the file opened only as a path (no right to read it needed) while it is the file
// statx showed. nullopt where neither gives it, or the name leads elsewhere now.
std::optional<std::uint64_t> mountIdWithoutStatx(int folder, const char *name, int flags,
                                                 const struct statx &seen);

// The first way alone: nullopt where the file system makes no file handles, or the name leads
// elsewhere now.
std::optional<std::uint64_t> mountIdByHandle(int folder, const char *name, int flags,
                                             const struct statx &seen);

// The second way alone: nullopt where /proc is not mounted or does not show this process, or the
// name leads elsewhere now.
std::optional<std::uint64_t> mountIdByDescriptor(int folder, const char *name, int flags,
                                                 const struct statx &seen);

} // namespace vornapi

#endif
