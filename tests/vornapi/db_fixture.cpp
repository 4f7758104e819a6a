/*
 * Gives each database test its own copy of the test database and puts the changed environment
 * variables back afterwards. SetUp saves the variables in guards before it alters any of them;
 * TearDown lets go of the copy and then clears the guards, whose destructors do the restoring.
 */
#include "db_fixture.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vornapi_test {

EnvGuard::EnvGuard(std::string name) : name_(std::move(name)) {
    // A null result leaves saved_ empty, so a variable that was unset is told apart from one set
    // to an empty string.
    if (const char *value = std::getenv(name_.c_str()))
        saved_ = value;
}

EnvGuard::~EnvGuard() {
    if (saved_)
        ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

void setEnv(const char *name, const std::string &value) { ::setenv(name, value.c_str(), 1); }
void unsetEnv(const char *name) { ::unsetenv(name); }

std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void DbTest::SetUp() {
    for (const char *name :
         {"VORNROOT", "VORN_SEARCH_PATH", "VORN_DS_DEFAULT_LANG", "VORN_EST_DEFAULT_LIBRARY"})
        guards_.push_back(std::make_unique<EnvGuard>(name));
    dir_ = std::make_unique<testing_support::TempDir>();
    root_ = dir_->path();
    std::filesystem::copy(VORNAPI_TEST_DB, root_, std::filesystem::copy_options::recursive);
    setEnv("VORNROOT", root_.string());
    setEnv("VORN_SEARCH_PATH", "$VORNROOT/std:$VORNROOT/ext");
    unsetEnv("VORN_DS_DEFAULT_LANG");
    unsetEnv("VORN_EST_DEFAULT_LIBRARY");
}

void DbTest::TearDown() {
    // Every call closes what it opened; a test that opened a file closed it too.
    EXPECT_EQ(takenSlots(), 0);
    dir_.reset();
    guards_.clear();
}

int takenSlots() {
    int taken = 0;
    // A slot counts as taken while its name is non-null; the comparison adds 1 or 0.
    for (const vorn_finfo &slot : Vorn_finfo_table)
        taken += slot.name != nullptr;
    return taken;
}

} // namespace vornapi_test
