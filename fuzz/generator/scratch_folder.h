// A folder for one fuzz process's files, made on first use and removed when the process ends.
// It goes to $TMPDIR, else to /dev/shm where there is one: the generator's outputs and the model
// database's rewritten files are synced, which costs a disk write per file and input, and
// nothing in memory. And the working folder of a run that reads or writes files by names
// relative to it.
#ifndef ORVANE_FUZZ_GENERATOR_SCRATCH_FOLDER_H
#define ORVANE_FUZZ_GENERATOR_SCRATCH_FOLDER_H

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace plgfuzz {

struct ScratchFolder {
    std::filesystem::path root;
    explicit ScratchFolder(const char *prefix) {
        const char *tmp = std::getenv("TMPDIR");
        std::string parent = tmp && *tmp ? tmp : "/tmp";
        std::error_code ignored;
        if (!(tmp && *tmp) && std::filesystem::is_directory("/dev/shm", ignored))
            parent = "/dev/shm";
        std::string pattern = parent + "/" + prefix + "_XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
};

// The process's working folder for as long as it lives; the fuzzer's own is restored after.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path &folder)
        : previous_(::open(".", O_RDONLY | O_CLOEXEC)) {
        if (previous_ < 0 || ::chdir(folder.c_str()) != 0) {
            std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
            std::abort();
        }
    }
    ~WorkingFolder() {
        if (::fchdir(previous_) != 0)
            std::abort();
        ::close(previous_);
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    int previous_;
};

} // namespace plgfuzz

#endif
