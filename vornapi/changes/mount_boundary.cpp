/*
 * Marks a file with its mount id and device number, both taken for the same statx result, and
 * compares such marks.
 */
#include "vornapi/changes/mount_boundary.h"

#include "vornapi/changes/mount_id.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

namespace vornapi {

MountMark MountMark::of(int folder, const char *name, int flags, const struct statx &status) {
    const dev_t device = makedev(status.stx_dev_major, status.stx_dev_minor);
    // An older kernel leaves this bit out of the mask instead of failing the call, so success
    // alone proves no id.
    if ((status.stx_mask & STATX_MNT_ID) != 0)
        return {status.stx_mnt_id, device};
    return {mountIdWithoutStatx(folder, name, flags, status), device};
}

std::optional<MountMark> MountMark::of(int folder, const char *name, int flags) {
    struct statx status {};
    if (::statx(folder, name, flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &status) != 0)
        return std::nullopt;
    return of(folder, name, flags, status);
}

bool MountMark::sameMount(const MountMark &other) const {
    if (id_ && other.id_)
        return *id_ == *other.id_;
    // One missing id is enough to get here: id 30 on device 8:1 matches a mark without id on 8:1.
    return device_ == other.device_;
}

std::optional<MountMark> mountOfFolder(int folder) {
    return MountMark::of(folder, "", AT_EMPTY_PATH);
}

bool inMount(int folder, const char *name, const MountMark &mount) {
    const std::optional<MountMark> found = MountMark::of(folder, name, AT_SYMLINK_NOFOLLOW);
    return found && found->sameMount(mount);
}

} // namespace vornapi
