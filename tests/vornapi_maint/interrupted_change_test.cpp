// Every change call of the library stopped by SIGINT at each of its changes to the file system,
// from the first to the last: the database is as it was or as the call leaves it, never in
// between, no temporary stays, and a call that was cut short succeeds when made again. Between
// any two changes a reader finds every listed model's file.
#include "maint_helpers.h"

#include "tests/support/FileSystemChanges.h"
#include "vornapi/vornapi.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace vornapi_maint_test;

namespace {

namespace fs = std::filesystem;

constexpr int kRt = 2;
constexpr const char *kModel = "$VORNROOT/lib/cls/m";

// Every entry under the root but the lock file: folders as "/", files with their text.
std::map<std::string, std::string> databaseState(const fs::path &root) {
    std::map<std::string, std::string> state;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (name == "vorndb.lock")
            continue;
        state[name] = entry.is_directory() ? "/" : vornapi_test::readFile(entry.path());
    }
    return state;
}

int collectModel(const char *path, void *user) {
    static_cast<std::vector<std::string> *>(user)->push_back(path);
    return 1;
}

// The models the structure file lists without their file, one a line.
std::string modelsWithoutFile(const fs::path &root) {
    std::vector<std::string> models;
    vorn_basic_list_models(collectModel, &models);
    std::string missing;
    for (const std::string &model : models)
        if (!fs::exists(root / (model + ".vorn")))
            missing += model + "\n";
    return missing;
}

class InterruptedChangeTest : public EmptyDbTest {
protected:
    void SetUp() override {
        EmptyDbTest::SetUp();
        ASSERT_EQ(vorn_basic_entry_library("lib"), 0);
        ASSERT_EQ(vorn_basic_entry_class("cls", "lib"), 0);
        ASSERT_EQ(vorn_basic_entry_class("other", "lib"), 0);
        for (const char *model : {"m", "n"})
            ASSERT_EQ(vorn_basic_entry_model(model, "lib", "cls"), 0);
        ASSERT_EQ(vorn_basic_entry_model("o", "lib", "other"), 0);
        ASSERT_EQ(vorn_basic_entry_design_level(kRt, kModel), 0);
        ASSERT_EQ(vorn_basic_entry_design_lang("vhdl"), 0);
        ASSERT_EQ(vorn_basic_entry_celllibrary("lib0"), 0);
        scratch_ = root().parent_path() / (root().filename().string() + "_scratch");
        fs::create_directory(scratch_);
        fs::copy(root(), scratch_ / "pristine", fs::copy_options::recursive);
    }
    void TearDown() override {
        fs::remove_all(scratch_);
        EmptyDbTest::TearDown();
    }
    void restore() const {
        for (const auto &entry : fs::directory_iterator(root()))
            fs::remove_all(entry.path());
        fs::copy(scratch_ / "pristine", root(), fs::copy_options::recursive);
    }
    // A folder beside the database for the test's own files.
    const fs::path &scratch() const { return scratch_; }

private:
    fs::path scratch_;
};

TEST_F(InterruptedChangeTest, DatabaseIsAsBeforeOrAsAfterAndARetrySucceeds) {
    const fs::path version = scratch() / "version";
    vornapi_test::writeFile(version, "2.0");
    const struct {
        const char *name;
        std::function<int()> call;
    } calls[] = {
        {"entry library", [] { return vorn_basic_entry_library("newlib"); }},
        {"delete library", [] { return vorn_basic_delete_library("lib"); }},
        {"entry class", [] { return vorn_basic_entry_class("newcls", "lib"); }},
        {"delete class", [] { return vorn_basic_delete_class("cls", "lib"); }},
        {"entry model", [] { return vorn_basic_entry_model("new", "lib", "cls"); }},
        {"delete model", [] { return vorn_basic_delete_model("m", "lib", "cls"); }},
        {"entry language", [] { return vorn_basic_entry_design_lang("Verilog"); }},
        {"delete language", [] { return vorn_basic_delete_design_lang("vhdl"); }},
        {"entry cell library", [] { return vorn_basic_entry_celllibrary("lib1"); }},
        {"delete cell library", [] { return vorn_basic_delete_celllibrary("lib0"); }},
        {"entry version", [&] { return vorn_basic_entry_version(version.c_str(), kModel, kRt); }},
        {"delete version", [] { return vorn_basic_delete_version(kModel, kRt); }},
    };
    const auto before = databaseState(root());
    for (const auto &c : calls) {
        SCOPED_TRACE(c.name);
        // A clean run counts the call's changes and gives the state it leaves.
        restore();
        int changes = 0;
        const int clean =
            testing_support::traceChanges(c.call, [&](pid_t, int change, const char *call) {
                changes = change;
                EXPECT_EQ(modelsWithoutFile(root()), "")
                    << "after change " << change << ", " << call;
            });
        if (clean == testing_support::kTracingForbidden)
            GTEST_SKIP() << "this system lets no process trace its child";
        ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
        const auto after = databaseState(root());
        ASSERT_NE(after, before);
        ASSERT_GT(changes, 0);
        for (int stop = 1; stop <= changes; ++stop) {
            SCOPED_TRACE("SIGINT after change " + std::to_string(stop));
            restore();
            const int status =
                testing_support::traceChanges(c.call, [&](pid_t child, int change, const char *) {
                    if (change == stop)
                        ::kill(child, SIGINT);
                });
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
            const auto state = databaseState(root());
            if (state == before) {
                EXPECT_EQ(c.call(), 0);
                EXPECT_EQ(databaseState(root()), after);
            } else {
                EXPECT_EQ(state, after);
            }
        }
    }
}

} // namespace
