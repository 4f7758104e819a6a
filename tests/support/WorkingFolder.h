// The process's working folder for as long as the object lives.
#ifndef TESTS_SUPPORT_WORKINGFOLDER_H
#define TESTS_SUPPORT_WORKINGFOLDER_H

#include <filesystem>

namespace testing_support {

class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path &folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace testing_support

#endif
