#include "mounted_image.h"

#include "common/descriptor.h"
#include "tests/support/ProcessRunner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/btrfs.h>
#include <linux/falloc.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <linux/magic.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>

namespace vornapi_maint_test {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kImageBytes = 16 << 20;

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

// A new image file of `bytes` bytes with a file system made by `mkfs` with `options`; empty when
// made, else what failed.
std::string makeImage(const fs::path &image, std::uintmax_t bytes, const std::string &mkfs,
                      const std::vector<std::string> &options) {
    std::ofstream(image, std::ios::binary | std::ios::trunc).close();
    std::error_code error;
    fs::resize_file(image, bytes, error);
    if (error)
        return "cannot make " + image.string() + ": " + error.message();
    std::vector<std::string> arguments = options;
    arguments.push_back(image.string());
    return runTool(mkfs, arguments);
}

std::string errnoText(const std::string &what) { return what + ": " + std::strerror(errno); }

// What a restartable disk of each file system is made with: small enough to copy at every step
// of a change, large enough for ext4's journal and for btrfs in its mixed form.
struct DiskFormat {
    const char *type;
    const char *mkfs;
    std::vector<std::string> options;
    std::uintmax_t bytes;
};

DiskFormat formatOf(DiskFileSystem fileSystem) {
    if (fileSystem == DiskFileSystem::Btrfs)
        return {"btrfs", "mkfs.btrfs", {"-q", "-f", "--mixed"}, 16 << 20};
    return {"ext4", "mkfs.ext4", {"-q", "-F"}, 2 << 20};
}

// Attaches the image to a free loop device, named in `device`. Another process may take the
// device found free before it is attached: another is looked for then.
std::string attachLoop(const fs::path &image, std::string &device) {
    const orvane::Descriptor control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
    const orvane::Descriptor file(::open(image.c_str(), O_RDWR | O_CLOEXEC));
    if (!control || !file)
        return errnoText("cannot attach " + image.string() + " to a loop device");
    for (int tries = 0; tries < 16; ++tries) {
        const int number = ::ioctl(control.get(), LOOP_CTL_GET_FREE);
        if (number < 0)
            break;
        const std::string free = "/dev/loop" + std::to_string(number);
        const orvane::Descriptor loop(::open(free.c_str(), O_RDWR | O_CLOEXEC));
        struct loop_config config {};
        config.fd = static_cast<__u32>(file.get());
        if (loop && ::ioctl(loop.get(), LOOP_CONFIGURE, &config) == 0) {
            device = free;
            return {};
        }
        if (errno != EBUSY)
            break;
    }
    return errnoText("cannot attach " + image.string() + " to a loop device");
}

// Lets the loop device go; the kernel lets it go once the last user closes it.
void detachLoop(const std::string &device) {
    const orvane::Descriptor loop(::open(device.c_str(), O_RDWR | O_CLOEXEC));
    if (loop)
        (void)::ioctl(loop.get(), LOOP_CLR_FD, 0);
}

// Btrfs keeps the devices it has seen registered by the file system's identity: a copy of the
// file system with an older generation than a registered device is refused. The registration of
// the loop device `device` goes, now that it holds no mounted file system.
void forgetBtrfsDevice(const std::string &device) {
    const orvane::Descriptor control(::open("/dev/btrfs-control", O_RDWR | O_CLOEXEC));
    struct btrfs_ioctl_vol_args args {};
    device.copy(args.name, sizeof args.name - 1);
    if (control)
        (void)::ioctl(control.get(), BTRFS_IOC_FORGET_DEV, &args);
}

// The stretches of data of the file open as `fd`, its holes left out.
std::optional<DiskBlocks> readData(int fd) {
    DiskBlocks blocks;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    blocks.size = static_cast<std::uintmax_t>(status.st_size);
    for (off_t from = ::lseek(fd, 0, SEEK_DATA); from >= 0; from = ::lseek(fd, from, SEEK_DATA)) {
        const off_t to = ::lseek(fd, from, SEEK_HOLE);
        if (to < 0)
            return std::nullopt;
        std::string data(static_cast<std::size_t>(to - from), '\0');
        if (::pread(fd, data.data(), data.size(), from) != static_cast<ssize_t>(data.size()))
            return std::nullopt;
        blocks.data.emplace_back(from, std::move(data));
        from = to;
    }
    return errno == ENXIO ? std::optional<DiskBlocks>(std::move(blocks)) : std::nullopt;
}

// Makes the image file (made when missing) hold `blocks`: zeros, and their data where they have
// it.
std::string writeBlocks(const fs::path &image, const DiskBlocks &blocks) {
    const orvane::Descriptor fd(::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const auto size = static_cast<off_t>(blocks.size);
    if (!fd || ::ftruncate(fd.get(), size) != 0 ||
        ::fallocate(fd.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, size) != 0)
        return errnoText("cannot empty " + image.string());
    for (const auto &[from, data] : blocks.data)
        if (::pwrite(fd.get(), data.data(), data.size(), static_cast<off_t>(from)) !=
            static_cast<ssize_t>(data.size()))
            return errnoText("cannot write " + image.string());
    return {};
}

} // namespace

fs::path imageFolder(const fs::path &elsewhere) {
    struct statfs memory {};
    return ::statfs("/dev/shm", &memory) == 0 && memory.f_type == TMPFS_MAGIC ? "/dev/shm"
                                                                              : elsewhere;
}

MountedExt4Image::MountedExt4Image(fs::path image, fs::path target,
                                   const std::vector<std::string> &options)
    : image_(std::move(image)), target_(std::move(target)) {
    std::vector<std::string> mkfs = {"-q", "-F"};
    mkfs.insert(mkfs.end(), options.begin(), options.end());
    problem_ = makeImage(image_, kImageBytes, "mkfs.ext4", mkfs);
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

RestartableDisk::RestartableDisk(fs::path image, fs::path target, DiskFileSystem fileSystem)
    : image_(std::move(image)), target_(std::move(target)), fileSystem_(fileSystem) {
    const DiskFormat format = formatOf(fileSystem_);
    problem_ = makeImage(image_, format.bytes, format.mkfs, format.options);
    if (problem_.empty())
        problem_ = attachLoop(image_, device_);
    if (problem_.empty())
        problem_ = mount();
}

RestartableDisk::~RestartableDisk() {
    if (mounted_ && ::umount2(target_.c_str(), 0) != 0)
        ::umount2(target_.c_str(), MNT_DETACH);
    if (!device_.empty()) {
        detachLoop(device_);
        if (fileSystem_ == DiskFileSystem::Btrfs)
            forgetBtrfsDevice(device_);
    }
    std::error_code ignored;
    fs::remove(image_, ignored);
}

DiskBlocks RestartableDisk::blocks() const {
    const orvane::Descriptor fd(::open(image_.c_str(), O_RDONLY | O_CLOEXEC));
    std::optional<DiskBlocks> blocks;
    if (fd)
        blocks = readData(fd.get());
    return blocks ? std::move(*blocks) : DiskBlocks();
}

std::string RestartableDisk::mount() {
    if (::mount(device_.c_str(), target_.c_str(), formatOf(fileSystem_).type, 0, nullptr) != 0)
        return errnoText("cannot mount " + device_);
    mounted_ = true;
    return {};
}

std::string RestartableDisk::detach(LoopDevice from, const DiskBlocks *blocks) {
    if (mounted_ && ::umount2(target_.c_str(), 0) != 0)
        return errnoText("cannot unmount " + target_.string());
    mounted_ = false;
    if (blocks)
        if (std::string problem = writeBlocks(image_, *blocks); !problem.empty())
            return problem;
    if (from == LoopDevice::Another) {
        std::string another;
        if (std::string problem = attachLoop(image_, another); !problem.empty())
            return problem;
        const std::string before = std::exchange(device_, another);
        detachLoop(before);
        if (fileSystem_ == DiskFileSystem::Btrfs)
            forgetBtrfsDevice(before);
        return {};
    }
    // The device kept what it read of the blocks before (all written out by the unmount): that
    // goes, so that the mount reads them anew.
    const orvane::Descriptor disk(::open(device_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!disk || ::ioctl(disk.get(), BLKFLSBUF, 0) != 0)
        return errnoText("cannot drop what " + device_ + " kept");
    return {};
}

std::string RestartableDisk::restart(const DiskBlocks &blocks, LoopDevice from) {
    if (blocks.empty())
        return "no disk's blocks to put on it";
    if (std::string problem = detach(from, &blocks); !problem.empty())
        return problem;
    return mount();
}

std::string RestartableDisk::remount(LoopDevice from) {
    if (std::string problem = detach(from, nullptr); !problem.empty())
        return problem;
    return mount();
}

MountedDiskCopy::MountedDiskCopy(const DiskBlocks &blocks, fs::path image, fs::path target)
    : image_(std::move(image)), target_(std::move(target)) {
    problem_ = writeBlocks(image_, blocks);
    if (problem_.empty())
        problem_ = attachLoop(image_, device_);
    if (problem_.empty() && ::mount(device_.c_str(), target_.c_str(), "ext4", 0, nullptr) != 0)
        problem_ = errnoText("cannot mount " + device_);
    mounted_ = problem_.empty();
}

MountedDiskCopy::~MountedDiskCopy() {
    if (mounted_ && ::umount2(target_.c_str(), 0) != 0)
        ::umount2(target_.c_str(), MNT_DETACH);
    if (!device_.empty())
        detachLoop(device_);
    std::error_code ignored;
    fs::remove(image_, ignored);
}

BindMount::BindMount(const fs::path &from, fs::path to) : to_(std::move(to)) {
    if (::mount(from.c_str(), to_.c_str(), nullptr, MS_BIND, nullptr) != 0)
        problem_ = errnoText("cannot mount " + from.string() + " on " + to_.string());
}

BindMount::~BindMount() {
    if (problem_.empty() && ::umount2(to_.c_str(), 0) != 0)
        ::umount2(to_.c_str(), MNT_DETACH);
}

MountedFileSystem::MountedFileSystem(const char *type, fs::path target, const std::string &options)
    : target_(std::move(target)) {
    if (::mount("none", target_.c_str(), type, 0, options.c_str()) != 0)
        problem_ = errnoText(std::string("cannot mount a ") + type + " on " + target_.string());
}

MountedFileSystem::~MountedFileSystem() {
    if (problem_.empty() && ::umount2(target_.c_str(), 0) != 0)
        ::umount2(target_.c_str(), MNT_DETACH);
}

std::string makeSubvolume(const fs::path &path) {
    const orvane::Descriptor folder(
        ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct btrfs_ioctl_vol_args args {};
    path.filename().string().copy(args.name, sizeof args.name - 1);
    if (!folder || ::ioctl(folder.get(), BTRFS_IOC_SUBVOL_CREATE, &args) != 0)
        return errnoText("cannot make the subvolume " + path.string());
    return {};
}

std::string snapshotSubvolume(const fs::path &source, const fs::path &path) {
    const orvane::Descriptor from(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const orvane::Descriptor folder(
        ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct btrfs_ioctl_vol_args_v2 args {};
    args.fd = from.get();
    path.filename().string().copy(args.name, sizeof args.name - 1);
    if (!from || !folder || ::ioctl(folder.get(), BTRFS_IOC_SNAP_CREATE_V2, &args) != 0)
        return errnoText("cannot snapshot " + source.string() + " as " + path.string());
    return {};
}

} // namespace vornapi_maint_test
