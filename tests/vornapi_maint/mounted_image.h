// A fresh ext4 file system, made in an image file and mounted on a folder through a loop device
// for as long as the object lives: on every path, a failing test's included, it is unmounted
// (which frees its loop device) and its image removed. Needs root, mkfs.ext4 and a loop device.
#ifndef TESTS_VORNAPI_MAINT_MOUNTED_IMAGE_H
#define TESTS_VORNAPI_MAINT_MOUNTED_IMAGE_H

#include <filesystem>
#include <string>
#include <vector>

namespace vornapi_maint_test {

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

} // namespace vornapi_maint_test

#endif
