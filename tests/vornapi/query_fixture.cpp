/*
 * Gives a test its own copy of the database under a temporary directory and points the library's
 * environment at it, so that models a test writes vanish with the copy. SetUp saves the variables
 * before it changes them; TearDown checks for slots left taken, then undoes both.
 */
#include "query_fixture.h"

namespace vornapi_test {

void QueryDbTest::SetUp() {
    for (const char *name :
         {"VORNROOT", "VORN_SEARCH_PATH", "VORN_DS_DEFAULT_LANG", "VORN_EST_DEFAULT_LIBRARY",
          "VORN_TEST_LOG", "VORN_TEST_SIGNAL", "VORN_TEST_HOLD", "TMPDIR"})
        guards_.push_back(std::make_unique<EnvGuard>(name));
    dir_ = std::make_unique<testing_support::TempDir>();
    root_ = dir_->path();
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
    dir_.reset();
    guards_.clear();
}

void QueryDbTest::writeScriptModel(const std::string &name, const std::string &source) const {
    // The CDATA section lets the perl source hold < and & unescaped; a source with ]]> in it would
    // end the section early.
    writeFile(root_ / "q/m" / (name + ".vorn"),
              "<VORN>\n<model_name> " + name +
                  " </model_name>\n\t<model>\n"
                  "\t\t<design_level> rt </design_level>\n\t\t<parameter>\n\t\t</parameter>\n"
                  "\t\t<function_port>\n\t\t  <script>\n<![CDATA[" +
                  source + "]]>\n\t\t  </script>\n\t\t</function_port>\n\t</model>\n</VORN>\n");
}

} // namespace vornapi_test
