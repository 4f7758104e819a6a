#include "vornapi/file_identity.h"

#include "common/descriptor.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vornapi {

namespace {

std::string timeText(const struct statx_timestamp &time) {
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

dev_t deviceOf(const struct statx &status) {
    return makedev(status.stx_dev_major, status.stx_dev_minor);
}

// The generation number of the file `name` in `folder` that statx saw as `seen`: only a folder
// or a regular file, opened without waiting on it or following a link the name does not follow,
// and only while it is still that file.
std::optional<unsigned long> generationOf(int folder, const char *name, int flags,
                                          const struct statx &seen) {
    if (!S_ISDIR(seen.stx_mode) && !S_ISREG(seen.stx_mode))
        return std::nullopt;
    const int noFollow = (flags & AT_SYMLINK_NOFOLLOW) != 0 ? O_NOFOLLOW : 0;
    const orvane::Descriptor fd(
        ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow));
    struct stat opened {};
    // The request's argument is a long, of which a file system may fill only an int.
    long generation = 0;
    if (!fd || ::fstat(fd.get(), &opened) != 0 || opened.st_ino != seen.stx_ino ||
        opened.st_dev != deviceOf(seen) || ::ioctl(fd.get(), FS_IOC_GETVERSION, &generation) != 0)
        return std::nullopt;
    return static_cast<unsigned long>(generation);
}

} // namespace

bool LastingGenerations::on(dev_t device) const {
    if (!lasting_) {
        struct stat status {};
        long generation = 0;
        // Its own number given back, which changes nothing: a file system that takes it lets an
        // inode's owner give the inode any number.
        const bool lasting = ::fstat(own_, &status) == 0 &&
                             ::ioctl(own_, FS_IOC_GETVERSION, &generation) == 0 &&
                             ::ioctl(own_, FS_IOC_SETVERSION, &generation) != 0;
        lasting_ = lasting ? std::optional<dev_t>(status.st_dev) : std::nullopt;
    }
    return *lasting_ == device;
}

std::string fileIdentity(int folder, const char *name, int flags,
                         const LastingGenerations *lasting) {
    struct statx status {};
    if (::statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return std::string(kNoIdentity);
    std::string identity = std::to_string(status.stx_dev_major) + ":" +
                           std::to_string(status.stx_dev_minor) + " " +
                           std::to_string(status.stx_ino) + " ";
    if ((status.stx_mask & STATX_BTIME) != 0)
        return identity + timeText(status.stx_btime);
    identity += "-";
    if (lasting && !lasting->on(deviceOf(status)))
        return identity;
    if (const std::optional<unsigned long> generation = generationOf(folder, name, flags, status))
        identity += " " + std::to_string(*generation);
    return identity;
}

bool binds(std::string_view recorded, std::string_view current) {
    // A name whose last word is "-" has neither a birth time nor a generation number.
    const std::size_t lastWord = recorded.rfind(' ') + 1;
    return recorded != kNoIdentity && recorded.substr(lastWord) != "-" && recorded == current;
}

} // namespace vornapi
