#include "mounted_image.h"

#include "common/descriptor.h"
#include "tests/support/ProcessRunner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vornapi_maint_test {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kImageBytes = 16 << 20;
// Small enough to copy at every step of a change, large enough for ext4's journal.
constexpr std::uintmax_t kRestartableImageBytes = 2 << 20;

// Runs the system's own tool `program` (looked for where the system keeps them) with `args`;
// empty when it succeeds, else what it said. What it printed goes to `out` when given.
std::string runTool(const std::string &program, const std::vector<std::string> &args,
                    std::string *out = nullptr) {
    std::vector<std::string> command = {"PATH=/usr/sbin:/sbin:/usr/bin:/bin", program};
    command.insert(command.end(), args.begin(), args.end());
    const testing_support::RunResult run =
        testing_support::runProgram("/usr/bin/env", command, "/");
    if (out)
        *out = run.out;
    if (run.status == 0)
        return {};
    return program + " failed (" + std::to_string(run.status) + "): " + run.err;
}

// A new image file of `bytes` bytes with an ext4 file system made by mkfs.ext4 with `options`;
// empty when made, else what failed.
std::string makeExt4Image(const fs::path &image, std::uintmax_t bytes,
                          const std::vector<std::string> &options) {
    std::ofstream(image, std::ios::binary | std::ios::trunc).close();
    std::error_code error;
    fs::resize_file(image, bytes, error);
    if (error)
        return "cannot make " + image.string() + ": " + error.message();
    std::vector<std::string> mkfs = {"-q", "-F"};
    mkfs.insert(mkfs.end(), options.begin(), options.end());
    mkfs.push_back(image.string());
    return runTool("mkfs.ext4", mkfs);
}

std::string errnoText(const std::string &what) { return what + ": " + std::strerror(errno); }

} // namespace

MountedExt4Image::MountedExt4Image(fs::path image, fs::path target,
                                   const std::vector<std::string> &options)
    : image_(std::move(image)), target_(std::move(target)) {
    problem_ = makeExt4Image(image_, kImageBytes, options);
    if (problem_.empty())
        problem_ =
            runTool("mount", {"-t", "ext4", "-o", "loop", image_.string(), target_.string()});
}

MountedExt4Image::~MountedExt4Image() {
    // A process still in the file system only delays the loop device's release.
    if (problem_.empty() && ::umount2(target_.c_str(), 0) != 0)
        ::umount2(target_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove(image_, ignored);
}

RestartableDisk::RestartableDisk(fs::path image, fs::path target)
    : image_(std::move(image)), target_(std::move(target)) {
    problem_ = makeExt4Image(image_, kRestartableImageBytes, {});
    std::string attached;
    if (problem_.empty())
        problem_ = runTool("losetup", {"--find", "--show", image_.string()}, &attached);
    if (!problem_.empty())
        return;
    device_ = attached.substr(0, attached.find('\n'));
    if (::mount(device_.c_str(), target_.c_str(), "ext4", 0, nullptr) != 0)
        problem_ = errnoText("cannot mount " + device_);
    mounted_ = problem_.empty();
}

RestartableDisk::~RestartableDisk() {
    if (mounted_ && ::umount2(target_.c_str(), 0) != 0)
        ::umount2(target_.c_str(), MNT_DETACH);
    if (!device_.empty())
        runTool("losetup", {"-d", device_});
    std::error_code ignored;
    fs::remove(image_, ignored);
}

std::string RestartableDisk::blocks() const {
    std::ifstream image(image_, std::ios::binary);
    std::string blocks(kRestartableImageBytes, '\0');
    image.read(blocks.data(), static_cast<std::streamsize>(blocks.size()));
    return image ? blocks : std::string();
}

std::string RestartableDisk::restart(const std::string &blocks) {
    if (blocks.size() != kRestartableImageBytes)
        return "no disk's blocks to put on it";
    if (mounted_ && ::umount2(target_.c_str(), 0) != 0)
        return errnoText("cannot unmount " + target_.string());
    mounted_ = false;
    {
        const orvane::Descriptor image(::open(image_.c_str(), O_WRONLY | O_CLOEXEC));
        if (!image || ::pwrite(image.get(), blocks.data(), blocks.size(), 0) !=
                          static_cast<ssize_t>(blocks.size()))
            return errnoText("cannot write " + image_.string());
    }
    // The device kept what it read of the blocks before (all written out by the unmount): that
    // goes, so that the mount reads them anew.
    const orvane::Descriptor disk(::open(device_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!disk || ::ioctl(disk.get(), BLKFLSBUF, 0) != 0)
        return errnoText("cannot drop what " + device_ + " kept");
    if (::mount(device_.c_str(), target_.c_str(), "ext4", 0, nullptr) != 0)
        return errnoText("cannot mount " + device_);
    mounted_ = true;
    return {};
}

MountedRamfs::MountedRamfs(fs::path target) : target_(std::move(target)) {
    if (::mount("none", target_.c_str(), "ramfs", 0, "mode=0755") != 0)
        problem_ = std::string("cannot mount a ramfs: ") + std::strerror(errno);
}

MountedRamfs::~MountedRamfs() {
    if (problem_.empty() && ::umount2(target_.c_str(), 0) != 0)
        ::umount2(target_.c_str(), MNT_DETACH);
}

} // namespace vornapi_maint_test
