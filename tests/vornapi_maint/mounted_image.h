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

// An ext4 file system made in an image file and attached to a loop device of its own for as long
// as the object lives, mounted on the folder `target`: a disk that a test can take a copy of as a
// power cut would leave it (what the image file holds, without what the kernel has not written
// yet) and start again from such a copy, its journal replayed, under the same device number, so
// that a file keeps its device, inode and birth time. Needs mkfs.ext4, losetup and root.
class RestartableDisk {
public:
    RestartableDisk(std::filesystem::path image, std::filesystem::path target);
    RestartableDisk(const RestartableDisk &) = delete;
    RestartableDisk &operator=(const RestartableDisk &) = delete;
    // Unmounts the file system, frees the loop device and removes the image.
    ~RestartableDisk();

    // Empty once mounted, else what failed.
    const std::string &problem() const { return problem_; }
    // The disk's blocks as they stand on it now: the image file's bytes.
    std::string blocks() const;
    // Unmounts the file system, puts `blocks` on the disk and mounts it again; empty when that
    // worked, else what failed.
    std::string restart(const std::string &blocks);

private:
    std::filesystem::path image_;
    std::filesystem::path target_;
    // The loop device, "/dev/loopN"; empty until attached.
    std::string device_;
    bool mounted_ = false;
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
