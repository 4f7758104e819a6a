#include "query_fixture.h"

#include <unistd.h>

namespace vornapi_test {

void QueryDbTest::SetUp() {
    for (const char *name :
         {"VORNROOT", "VORN_SEARCH_PATH", "VORN_DS_DEFAULT_LANG", "VORN_EST_DEFAULT_LIBRARY",
          "VORN_TEST_LOG", "VORN_TEST_SIGNAL", "TMPDIR"})
        guards_.push_back(std::make_unique<EnvGuard>(name));
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vornapi_query_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::copy(VORNAPI_QUERY_DB, root_, std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(root_ / "scratch");
    setEnv("VORNROOT", root_.string());
    setEnv("VORN_SEARCH_PATH", "$VORNROOT/q");
    setEnv("VORN_EST_DEFAULT_LIBRARY", "lib0");
    unsetEnv("VORN_DS_DEFAULT_LANG");
    unsetEnv("VORN_TEST_LOG");
    unsetEnv("VORN_TEST_SIGNAL");
}

void QueryDbTest::TearDown() {
    EXPECT_EQ(takenSlots(), 0);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    guards_.clear();
}

} // namespace vornapi_test
