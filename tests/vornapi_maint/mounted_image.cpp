#include "mounted_image.h"

#include "tests/support/ProcessRunner.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

namespace vornapi_maint_test {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kImageBytes = 16 << 20;

// Runs the system's own tool `program` (looked for where the system keeps them) with `args`;
// empty when it succeeds, else what it said.
std::string runTool(const std::string &program, const std::vector<std::string> &args) {
    std::vector<std::string> command = {"PATH=/usr/sbin:/sbin:/usr/bin:/bin", program};
    command.insert(command.end(), args.begin(), args.end());
    const testing_support::RunResult run =
        testing_support::runProgram("/usr/bin/env", command, "/");
    if (run.status == 0)
        return {};
    return program + " failed (" + std::to_string(run.status) + "): " + run.err;
}

} // namespace

MountedExt4Image::MountedExt4Image(fs::path image, fs::path target,
                                   const std::vector<std::string> &options)
    : image_(std::move(image)), target_(std::move(target)) {
    std::ofstream(image_, std::ios::binary | std::ios::trunc).close();
    std::error_code error;
    fs::resize_file(image_, kImageBytes, error);
    if (error) {
        problem_ = "cannot make " + image_.string() + ": " + error.message();
        return;
    }
    std::vector<std::string> mkfs = {"-q", "-F"};
    mkfs.insert(mkfs.end(), options.begin(), options.end());
    mkfs.push_back(image_.string());
    problem_ = runTool("mkfs.ext4", mkfs);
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

MountedRamfs::MountedRamfs(fs::path target) : target_(std::move(target)) {
    if (::mount("none", target_.c_str(), "ramfs", 0, "mode=0755") != 0)
        problem_ = std::string("cannot mount a ramfs: ") + std::strerror(errno);
}

MountedRamfs::~MountedRamfs() {
    if (problem_.empty() && ::umount2(target_.c_str(), 0) != 0)
        ::umount2(target_.c_str(), MNT_DETACH);
}

} // namespace vornapi_maint_test
