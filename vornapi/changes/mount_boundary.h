// Where the database's tree ends: at the root folder's mount. Another file system, or a bind
// mount, mounted on a folder inside the tree is another tree, whatever its files are: a change
// note never binds a file of it, a recovery removes nothing in it, and a removal never enters
// it. A btrfs subvolume inside the tree is no mount and stays part of it, though the system
// gives it a device number of its own. The mount is told by the kernel's mount id: from statx
// (Linux 5.8), else by the ways older kernels give it (vornapi/changes/mount_id.h); only where
// none gives one, by the device number, as well as that tells it.
#ifndef VORNAPI_CHANGES_MOUNT_BOUNDARY_H
#define VORNAPI_CHANGES_MOUNT_BOUNDARY_H

#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace vornapi {

// The mount a file lies in.
class MountMark {
public:
    // Of the file `name` in the folder open as `folder`, which statx, asked for STATX_MNT_ID
    // with the flags `flags`, showed as `status`.
    static MountMark of(int folder, const char *name, int flags, const struct statx &status);
    // Of the file `name` in the folder open as `folder`, looked at with the statx flags `flags`
    // (AT_EMPTY_PATH with "": the folder itself); nullopt when it cannot be looked at.
    static std::optional<MountMark> of(int folder, const char *name, int flags);

    // Whether both lie in one mount: the same mount id where both have one, else the same
    // device.
    bool sameMount(const MountMark &other) const;

private:
    MountMark(std::optional<std::uint64_t> id, dev_t device) : id_(id), device_(device) {}

    std::optional<std::uint64_t> id_;
    dev_t device_;
};

// The mount of the folder open as `folder` itself.
std::optional<MountMark> mountOfFolder(int folder);

// Whether the file `name` in the folder open as `folder` (a link not followed) lies in the
// mount `mount`: false too when it cannot be looked at.
bool inMount(int folder, const char *name, const MountMark &mount);

} // namespace vornapi

#endif
