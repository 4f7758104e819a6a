// Fresh file systems mounted on a folder for as long as the object lives: on every path, a
// failing test's included, each is unmounted again. Needs root.
#ifndef TESTS_VORNAPI_MAINT_MOUNTED_IMAGE_H
#define TESTS_VORNAPI_MAINT_MOUNTED_IMAGE_H

#include <filesystem>
#include <string>
#include <vector>

namespace vornapi_maint_test {

// An ext4 file system made in an image file and mounted through a loop device; unmounting it
// frees its loop device, and its image is removed. Needs mkfs.ext4 and a loop device too.
class MountedExt4Image {
public:
    // Made in the new file `image` by mkfs.ext4 with `options` (such as {"-I", "128"}) and
    // mounted on the folder `target`, hiding what it holds until the object goes.
    MountedExt4Image(std::filesystem::path image, std::filesystem::path target,
                     const std::vector<std::string> &options);
    MountedExt4Image(const MountedExt4Image &) = delete;
    MountedExt4Image &operator=(const MountedExt4Image &) = delete;
    ~MountedExt4Image();

    // Empty once mounted, else what failed.
    const std::string &problem() const { return problem_; }

private:
    std::filesystem::path image_;
    std::filesystem::path target_;
    std::string problem_;
};

// A ramfs, which keeps neither birth times nor generation numbers: a file there can be named by
// device and inode alone.
class MountedRamfs {
public:
    explicit MountedRamfs(std::filesystem::path target);
    MountedRamfs(const MountedRamfs &) = delete;
    MountedRamfs &operator=(const MountedRamfs &) = delete;
    ~MountedRamfs();

    // Empty once mounted, else what failed.
    const std::string &problem() const { return problem_; }

private:
    std::filesystem::path target_;
    std::string problem_;
};

} // namespace vornapi_maint_test

#endif
