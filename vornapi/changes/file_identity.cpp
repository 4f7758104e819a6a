#include "vornapi/changes/file_identity.h"

#include "common/descriptor.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace vornapi {

namespace {

// The word that stands for a birth time the file system does not keep.
constexpr std::string_view kNoBirth = "-";
constexpr std::string_view kNoFileText = "none";

std::string timeText(const struct statx_timestamp &time) {
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

dev_t deviceOf(const struct statx &status) {
    return makedev(status.stx_dev_major, status.stx_dev_minor);
}

// "MAJOR:MINOR", as a note writes a device.
std::string deviceText(unsigned major, unsigned minor) {
    return std::to_string(major) + ":" + std::to_string(minor);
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

bool allDigits(std::string_view word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The words of `text` split at single blanks; empty words where blanks stand together.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t from = 0;;) {
        const std::size_t blank = text.find(' ', from);
        words.push_back(text.substr(from, blank - from));
        if (blank == std::string_view::npos)
            return words;
        from = blank + 1;
    }
}

// Whether `word` is a birth time as timeText writes it (one before 1970 with a sign).
bool isTimeText(std::string_view word) {
    if (word.size() > 1 && word.front() == '-')
        word.remove_prefix(1);
    const std::size_t dot = word.find('.');
    return dot != std::string_view::npos && allDigits(word.substr(0, dot)) &&
           allDigits(word.substr(dot + 1));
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

FileIdentity FileIdentity::of(int folder, const char *name, int flags,
                              const LastingGenerations *lasting) {
    struct statx status {};
    if (::statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &status) != 0)
        return {};
    std::string device = deviceText(status.stx_dev_major, status.stx_dev_minor);
    std::string inode = std::to_string(status.stx_ino);
    const MountMark mount = MountMark::of(folder, name, flags, status);
    if ((status.stx_mask & STATX_BTIME) != 0)
        return {Kind::ByBirth, std::move(device), std::move(inode), timeText(status.stx_btime),
                mount};
    if (!lasting || lasting->on(deviceOf(status)))
        if (const std::optional<unsigned long> generation =
                generationOf(folder, name, flags, status))
            return {Kind::ByGeneration, std::move(device), std::move(inode),
                    std::to_string(*generation), mount};
    return {Kind::ByInodeAlone, std::move(device), std::move(inode), {}, mount};
}

FileIdentity FileIdentity::parse(std::string_view text) {
    const std::vector<std::string_view> words = wordsOf(text);
    const std::string_view device = words[0];
    const std::size_t colon = device.find(':');
    if (words.size() < 3 || words.size() > 4 || colon == std::string_view::npos ||
        !allDigits(device.substr(0, colon)) || !allDigits(device.substr(colon + 1)) ||
        !allDigits(words[1]))
        return {};
    std::string inode(words[1]);
    if (words.size() == 3 && isTimeText(words[2]))
        return {Kind::ByBirth, std::string(device), std::move(inode), std::string(words[2])};
    if (words.size() == 3 && words[2] == kNoBirth)
        return {Kind::ByInodeAlone, std::string(device), std::move(inode), {}};
    if (words.size() == 4 && words[2] == kNoBirth && allDigits(words[3]))
        return {Kind::ByGeneration, std::string(device), std::move(inode), std::string(words[3])};
    return {};
}

std::string FileIdentity::text() const {
    const std::string place = device_ + " " + inode_;
    switch (kind_) {
    case Kind::ByBirth:
        return place + " " + mark_;
    case Kind::ByGeneration:
        return place + " " + std::string(kNoBirth) + " " + mark_;
    case Kind::ByInodeAlone:
        return place + " " + std::string(kNoBirth);
    case Kind::NoFile:
        break;
    }
    return std::string(kNoFileText);
}

bool FileIdentity::bindsFile(const FileIdentity &current, const MountMark &rootMount,
                             dev_t rootDevice) const {
    // Neither a birth time nor a generation number: a reused inode number would pass for it.
    if (kind_ == Kind::NoFile || kind_ == Kind::ByInodeAlone)
        return false;
    // A file of another mount inside the tree is another file, whatever its inode and birth
    // time; so is one on a device that is neither the name's nor the root's (a snapshot).
    return kind_ == current.kind_ && inode_ == current.inode_ && mark_ == current.mark_ &&
           current.mount_ && current.mount_->sameMount(rootMount) &&
           (current.device_ == device_ ||
            current.device_ == deviceText(major(rootDevice), minor(rootDevice)));
}

} // namespace vornapi
