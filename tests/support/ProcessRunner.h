// Runs a program in a directory of its own and collects what it printed.
#ifndef TESTS_SUPPORT_PROCESSRUNNER_H
#define TESTS_SUPPORT_PROCESSRUNNER_H

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under the temporary directory (TMPDIR, else /tmp), removed with everything
// in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The same with its path as text, for tests that build file names by joining strings.
class TextTempDir {
public:
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    TempDir dir_;
    std::string path_ = dir_.path().string();
};

struct RunResult {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` in the working directory `cwd`.
RunResult runProgram(const std::string &program, const std::vector<std::string> &args,
                     const std::filesystem::path &cwd);

// What a run left in `dir` and below: the files named as the tools' and the model database's
// temporaries are named, relative to `dir`, one a line; "" when there are none.
std::string leftTemporaries(const std::filesystem::path &dir);

std::string readFile(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const std::string &text);

} // namespace testing_support

#endif
