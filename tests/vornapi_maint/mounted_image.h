// Fresh file systems mounted on a folder for as long as the object lives: on every path, a
// failing test's included, each is unmounted again. Needs root.
#ifndef TESTS_VORNAPI_MAINT_MOUNTED_IMAGE_H
#define TESTS_VORNAPI_MAINT_MOUNTED_IMAGE_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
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

// Where to keep an image file: in memory (/dev/shm, a tmpfs) where the system has it, so that the
// syncs of the file system in the image wait for no real disk, else in the folder `elsewhere`.
std::filesystem::path imageFolder(const std::filesystem::path &elsewhere);

// The file systems a RestartableDisk holds: ext4, whose journal orders what reaches the disk,
// and btrfs (its small "mixed" form), whose log carries each synced file or folder on its own.
enum class DiskFileSystem { Ext4, Btrfs };

// Where a disk's file system is mounted from when it comes back: the loop device it was on, or
// another one, attached before the first is let go so that its number differs, as when a reboot
// finds the disks in another order.
enum class LoopDevice { Same, Another };

// A disk's blocks as they stood at one moment: the disk's size and the image file's stretches of
// data, by offset, zeros elsewhere, so that a copy takes only what the file system wrote.
struct DiskBlocks {
    std::uintmax_t size = 0;
    std::vector<std::pair<std::uintmax_t, std::string>> data;
    bool empty() const { return data.empty(); }
};

// A small file system made in an image file and attached to a loop device of its own for as
// long as the object lives, mounted on the folder `target`: a disk that a test can take a copy of
// as a power cut would leave it (what the image file holds, without what the kernel has not
// written yet) and start again from such a copy, its journal or log replayed, from the same loop
// device or another one. Needs the file system's mkfs, a loop device and root.
class RestartableDisk {
public:
    RestartableDisk(std::filesystem::path image, std::filesystem::path target,
                    DiskFileSystem fileSystem = DiskFileSystem::Ext4);
    RestartableDisk(const RestartableDisk &) = delete;
    RestartableDisk &operator=(const RestartableDisk &) = delete;
    // Unmounts the file system, frees the loop device and removes the image.
    ~RestartableDisk();

    // Empty once mounted, else what failed.
    const std::string &problem() const { return problem_; }
    // The loop device the file system is mounted from, "/dev/loopN".
    const std::string &device() const { return device_; }
    // The disk's blocks as they stand on it now: the image file's bytes.
    DiskBlocks blocks() const;
    // Unmounts the file system, puts `blocks` on the disk and mounts it again from the loop
    // device `from`; empty when that worked, else what failed.
    std::string restart(const DiskBlocks &blocks, LoopDevice from = LoopDevice::Same);
    // Unmounts the file system cleanly and mounts it again from the loop device `from`.
    std::string remount(LoopDevice from);

private:
    // Unmounts the file system and, for another loop device, attaches the image to it and lets
    // the one before go; puts `blocks` on the disk in between where given.
    std::string detach(LoopDevice from, const DiskBlocks *blocks);
    std::string mount();

    std::filesystem::path image_;
    std::filesystem::path target_;
    DiskFileSystem fileSystem_;
    // The loop device, "/dev/loopN"; empty until attached.
    std::string device_;
    bool mounted_ = false;
    std::string problem_;
};

// The blocks of an ext4 disk put in a new image file, attached to a loop device of their own and
// mounted on the folder `target` for as long as the object lives: a file system that holds the
// same files (inode numbers and birth times) as the disk did, under another device number. The
// image is removed when it goes. Needs a loop device and root.
class MountedDiskCopy {
public:
    MountedDiskCopy(const DiskBlocks &blocks, std::filesystem::path image,
                    std::filesystem::path target);
    MountedDiskCopy(const MountedDiskCopy &) = delete;
    MountedDiskCopy &operator=(const MountedDiskCopy &) = delete;
    ~MountedDiskCopy();

    // Empty once mounted, else what failed.
    const std::string &problem() const { return problem_; }

private:
    std::filesystem::path image_;
    std::filesystem::path target_;
    std::string device_;
    bool mounted_ = false;
    std::string problem_;
};

// The folder `from` mounted on the folder `to` as well (a bind mount) for as long as the object
// lives.
class BindMount {
public:
    BindMount(const std::filesystem::path &from, std::filesystem::path to);
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;
    ~BindMount();

    // Empty once mounted, else what failed.
    const std::string &problem() const { return problem_; }

private:
    std::filesystem::path to_;
    std::string problem_;
};

// A file system that needs no disk mounted on the folder `target` for as long as the object
// lives: a ramfs ("ramfs"), which keeps neither birth times nor generation numbers, so that a
// file there can be named by device and inode alone; a tmpfs ("tmpfs"); an overlay ("overlay",
// with its layers in `options`).
class MountedFileSystem {
public:
    MountedFileSystem(const char *type, std::filesystem::path target, const std::string &options);
    MountedFileSystem(const MountedFileSystem &) = delete;
    MountedFileSystem &operator=(const MountedFileSystem &) = delete;
    ~MountedFileSystem();

    // Empty once mounted, else what failed.
    const std::string &problem() const { return problem_; }

private:
    std::filesystem::path target_;
    std::string problem_;
};

// A new btrfs subvolume at `path`; empty when made, else what failed.
std::string makeSubvolume(const std::filesystem::path &path);

// A snapshot of the subvolume `source` made at `path`; empty when made, else what failed.
std::string snapshotSubvolume(const std::filesystem::path &source,
                              const std::filesystem::path &path);

} // namespace vornapi_maint_test

#endif
