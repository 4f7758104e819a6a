#include "maint_helpers.h"

#include "vornapi/vornapi.h"

#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace vornapi_maint_test {

void EmptyDbTest::SetUp() {
    DbTest::SetUp();
    for (const auto &entry : std::filesystem::directory_iterator(root()))
        std::filesystem::remove_all(entry.path());
    vornapi_test::writeFile(root() / "vorndbstruct", "<VORN_Structure>\n</VORN_Structure>\n");
    vornapi_test::writeFile(root() / "vorncell", "<VORN_CELL>\n</VORN_CELL>\n");
    vornapi_test::writeFile(root() / "vornlang", "<VORN_LANG>\n</VORN_LANG>\n");
}

std::string EmptyDbTest::inputFile(const std::string &name, const std::string &text) {
    const auto path = root() / name;
    vornapi_test::writeFile(path, text);
    return path.string();
}

std::map<std::string, std::string> databaseState(const std::filesystem::path &root) {
    std::map<std::string, std::string> state;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        if (name == "vorndb.lock")
            continue;
        state[name] = entry.is_directory() ? "/" : vornapi_test::readFile(entry.path());
    }
    return state;
}

std::string databaseLeftovers(const std::filesystem::path &root) {
    static const std::regex databaseName(R"(\.orvane-db-(note-)?[a-z0-9]{8})");
    std::string left;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (std::regex_match(entry.path().filename().string(), databaseName))
            left += std::filesystem::relative(entry.path(), root).string() + "\n";
    return left;
}

ReadResult readItem(const char *modelPath, int level, int kind, int lang) {
    int handle = -1;
    if (const int rc = vorn_basic_opendb(&handle, modelPath, VORN_MODE_READ))
        return {1000 + rc, ""};
    char *value = nullptr;
    const int rc = vorn_basic_readdb(&value, handle, level, kind, &lang);
    ReadResult result{rc, value ? value : ""};
    std::free(value);
    vorn_basic_closedb(handle);
    return result;
}

namespace {

// Runs argv without a shell; the exit status, or -1.
int run(const char *const argv[], bool quiet) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp(argv[0], const_cast<char *const *>(argv));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool haveXmllint() {
    const char *argv[] = {"xmllint", "--version", nullptr};
    static const bool present = run(argv, true) == 0;
    return present;
}

bool wellFormed(const std::filesystem::path &file) {
    if (!haveXmllint())
        return true;
    const std::string path = file.string();
    const char *argv[] = {"xmllint", "--noout", path.c_str(), nullptr};
    return run(argv, false) == 0;
}

} // namespace vornapi_maint_test
