// A fresh copy of the test database per test, with the library's environment variables saved
// before and restored after.
#ifndef TESTS_VORNAPI_DB_FIXTURE_H
#define TESTS_VORNAPI_DB_FIXTURE_H

#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornapi_test {

// Restores one environment variable to what it was at construction.
class EnvGuard {
public:
    explicit EnvGuard(std::string name);
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;
    ~EnvGuard();

private:
    std::string name_;
    std::optional<std::string> saved_;
};

void setEnv(const char *name, const std::string &value);
void unsetEnv(const char *name);

std::string readFile(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const std::string &text);

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The root of this test's copy of the database.
    const std::filesystem::path &root() const { return root_; }

private:
    std::vector<std::unique_ptr<EnvGuard>> guards_;
    std::unique_ptr<testing_support::TempDir> dir_;
    std::filesystem::path root_;
};

// Number of taken slots of the open-file table.
int takenSlots();

} // namespace vornapi_test

#endif
