// A fresh copy of the query test database (models with parameters, scripts and estimates) per
// test, with the library's environment variables saved before and restored after.
#ifndef TESTS_VORNAPI_QUERY_FIXTURE_H
#define TESTS_VORNAPI_QUERY_FIXTURE_H

#include "db_fixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vornapi_test {

class QueryDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path &root() const { return root_; }
    // The model path of a model of the query database.
    static std::string model(const char *name) { return std::string("$VORNROOT/q/m/") + name; }
    // A file in this test's scratch directory.
    std::string scratch(const char *name) const { return (root_ / "scratch" / name).string(); }
    // Writes the model `name`, whose port information is made by the perl `source`.
    void writeScriptModel(const std::string &name, const std::string &source) const;

private:
    std::vector<std::unique_ptr<EnvGuard>> guards_;
    std::unique_ptr<testing_support::TempDir> dir_;
    std::filesystem::path root_;
};

constexpr int kRt = 2; // the design level of every query model

} // namespace vornapi_test

#endif
