// Linked into a test binary whose descriptions name models of the bundled model database:
// every test of the binary, and every program it starts, sees that database.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ExampleDatabaseEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("VORNROOT", EXAMPLE_VORNROOT, 1);
        setenv("VORN_SEARCH_PATH", "$VORNROOT/risc32", 1);
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new ExampleDatabaseEnvironment);

} // namespace
