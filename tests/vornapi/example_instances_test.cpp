// Every instance of the bundled example database, in every language it offers, written by the
// library and checked with the real tools: iverilog and verilator (Verilog), ghdl (VHDL), g++
// against SystemC (header and program together).
#include "db_fixture.h"

#include "vornapi/vornapi.h"

#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. Passing it on gives each tool the test's current
// environment, including PATH.
extern char **environ;

using namespace vornapi_test;
namespace fs = std::filesystem;

namespace {

// Runs a tool with an argument vector, its output into log; true on exit status 0.
bool run(const std::vector<std::string> &args, const fs::path &log) {
    // The pointers borrow the strings in args, which must stay alive and unchanged until the
    // spawn. The const_cast is needed because posix_spawnp takes pointers to non-const characters.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    // The argument vector has to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is opened on the log first and standard error is then duplicated from it. In
    // the other order, errors would go to the old standard output and be missing from the log.
    // Each run truncates the log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // Looks the tool up in PATH and returns an error number instead of setting errno, so any
    // non-zero value means that there is no child to wait for.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0)
        return false;
    // A tool killed by a signal has no exit status, so WIFEXITED is checked first and such an end
    // counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int collectModel(const char *path, void *user) {
    static_cast<std::vector<std::string> *>(user)->push_back(path);
    return 1;
}

struct FirstValue {
    std::string value;
};

int takeFirstValue(const char *, int, const char *, const char *value, void *user) {
    static_cast<FirstValue *>(user)->value = value;
    // Zero stops the walk after one value; going on would overwrite it with later ones.
    return 0;
}

struct Keys {
    std::vector<std::string> keys;
};

int collectKey(const char *, int, const char *key, void *user) {
    static_cast<Keys *>(user)->keys.push_back(key);
    return 1;
}

// The model's parameters, each with its first allowed value; false when the model has no
// block of the level.
bool defaultParams(const std::string &modelPath, int level, std::string *params) {
    Keys keys;
    const int rc = vorn_basic_list_parameter_keys(modelPath.c_str(), level, collectKey, &keys);
    if (rc == VORN_E_NO_DESIGN_LEVEL)
        return false;
    // Builds text such as " width=8 depth=4" from two keys whose first values are 8 and 4. The
    // leading blank lets the caller append it directly to "instance=...".
    params->clear();
    for (const std::string &key : keys.keys) {
        FirstValue first;
        if (vorn_basic_list_parameter_values(modelPath.c_str(), level, key.c_str(), takeFirstValue,
                                             &first) != 0)
            continue; // a key without values is neither required nor accepted
        *params += " " + key + "=" + first.value;
    }
    return true;
}

std::string identifier(const std::string &text) {
    // The prefix gives the name a leading letter even if the model's name starts with a digit:
    // "2-port" becomes "u_2_port". The cast is needed because isalnum is undefined for negative
    // char values.
    std::string id = "u_";
    for (char c : text)
        id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

// A method result that only says the model has no instance in that language.
bool absentInstance(int rc) { return rc == VORN_E_NO_INSTANCE || rc == VORN_E_NO_DESIGN_LANG; }

class ExampleInstances : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is joined by adjacent string literals, so the macro must expand to one.
        // Skipping in SetUp also keeps the test body from running.
        if (!fs::exists(VORNAPI_EXAMPLE_DB "/vorndbstruct"))
            GTEST_SKIP() << "no example database at " VORNAPI_EXAMPLE_DB;
        for (const char *name :
             {"VORNROOT", "VORN_SEARCH_PATH", "VORN_DS_DEFAULT_LANG", "VORN_EST_DEFAULT_LIBRARY"})
            guards_.push_back(std::make_unique<EnvGuard>(name));
        // The library reads the bundled database in place, not a copy, so everything the test
        // writes goes to dir_.
        setEnv("VORNROOT", VORNAPI_EXAMPLE_DB);
        scratch_ = std::make_unique<testing_support::TempDir>();
        dir_ = scratch_->path();
    }

    void checkVerilog(const std::string &name, const fs::path &file) {
        EXPECT_TRUE(run({"iverilog", "-g2012", "-o", (dir_ / "a.out").string(), file.string()},
                        dir_ / "iverilog.log"))
            << name << ":\n"
            << readFile(dir_ / "iverilog.log") << readFile(file);
        // This runs even if iverilog refused the file, so one pass shows both verdicts. With
        // -Wno-fatal, warnings alone do not fail the check.
        EXPECT_TRUE(
            run({"verilator", "--lint-only", "-Wno-fatal", file.string()}, dir_ / "verilator.log"))
            << name << ":\n"
            << readFile(dir_ / "verilator.log") << readFile(file);
    }

    void checkVhdl(const std::string &name, const fs::path &file) {
        const std::string workdir = "--workdir=" + dir_.string();
        // The 2008 standard is tried first, and ghdl's default only if that fails. The second run
        // overwrites the log, so a failure message shows the output of the last attempt.
        const bool analysed =
            run({"ghdl", "-a", "--std=08", workdir, file.string()}, dir_ / "ghdl.log") ||
            run({"ghdl", "-a", workdir, file.string()}, dir_ / "ghdl.log");
        EXPECT_TRUE(analysed) << name << ":\n" << readFile(dir_ / "ghdl.log") << readFile(file);
    }

    void checkSystemC(const std::string &name, const std::string &base) {
        const fs::path main = dir_ / "sc_main.cpp";
        // A separate main file includes the generated header on its own, so the header must
        // compile without help and then link with the object built from the program. The SystemC
        // library supplies main and calls sc_main.
        writeFile(main, "#include \"" + base + ".h\"\nint sc_main(int, char **) { return 0; }\n");
        const fs::path object = dir_ / (base + ".o");
        const bool built = run({"g++", "-std=c++17", "-c", "-I", dir_.string(),
                                (dir_ / (base + ".cpp")).string(), "-o", object.string()},
                               dir_ / "gxx.log") &&
                           run({"g++", "-std=c++17", "-I", dir_.string(), main.string(),
                                object.string(), "-lsystemc", "-o", (dir_ / "sc_prog").string()},
                               dir_ / "gxx.log");
        EXPECT_TRUE(built) << name << ":\n"
                           << readFile(dir_ / "gxx.log") << readFile(dir_ / (base + ".h"))
                           << readFile(dir_ / (base + ".cpp"));
    }

    std::unique_ptr<testing_support::TempDir> scratch_;
    fs::path dir_;

private:
    std::vector<std::unique_ptr<EnvGuard>> guards_;
};

TEST_F(ExampleInstances, EveryModelAndLanguagePassesTheTools) {
    std::vector<std::string> models;
    ASSERT_EQ(vorn_basic_list_models(collectModel, &models), 0);
    ASSERT_FALSE(models.empty());
    int checked = 0;
    for (const std::string &shortPath : models) {
        const std::string modelPath = "$VORNROOT/" + shortPath;
        // If the path has no slash, rfind gives npos and adding 1 wraps to 0, so the whole path is
        // used.
        const std::string inst = identifier(shortPath.substr(shortPath.rfind('/') + 1));
        for (int level = 1; level <= 8; ++level) {
            std::string params;
            if (!defaultParams(modelPath, level, &params))
                continue;
            const std::string where = shortPath + " level " + std::to_string(level);
            const std::string plain = "instance=" + inst + params;

            const fs::path vhd = dir_ / (inst + ".vhd");
            int rc = vorn_basic_finstance(vhd.c_str(), modelPath.c_str(), level, 0, plain.c_str());
            // A written instance must pass the tool; a refused one is acceptable only if the code
            // says that the language is absent.
            if (rc == 0) {
                checkVhdl(where, vhd);
                ++checked;
            } else {
                EXPECT_TRUE(absentInstance(rc)) << where << " vhdl: " << rc;
            }

            const fs::path v = dir_ / (inst + ".v");
            rc = vorn_basic_finstance(v.c_str(), modelPath.c_str(), level, 1, plain.c_str());
            if (rc == 0) {
                checkVerilog(where, v);
                ++checked;
            } else {
                EXPECT_TRUE(absentInstance(rc)) << where << " Verilog: " << rc;
            }

            // The last number before the parameters selects the output: 0 for VHDL, 1 for Verilog,
            // 3 for the SystemC program and 4 for its header. Only the SystemC pair is given a
            // namespace.
            const std::string sc = "namespace=ns_example " + plain;
            const fs::path header = dir_ / (inst + ".h");
            const fs::path program = dir_ / (inst + ".cpp");
            const int rcHeader =
                vorn_basic_finstance(header.c_str(), modelPath.c_str(), level, 4, sc.c_str());
            const int rcProgram =
                vorn_basic_finstance(program.c_str(), modelPath.c_str(), level, 3, sc.c_str());
            // Header and program must both be written or both be absent. If only one succeeds, its
            // 0 is not an absence code and the expectation below fails.
            if (rcHeader == 0 && rcProgram == 0) {
                checkSystemC(where, inst);
                ++checked;
            } else {
                EXPECT_TRUE(absentInstance(rcHeader) && absentInstance(rcProgram))
                    << where << " SystemC: " << rcHeader << " " << rcProgram;
            }
        }
    }
    // Guards against a run in which every model was skipped or absent and no tool was started.
    EXPECT_GT(checked, 0);
}

} // namespace
