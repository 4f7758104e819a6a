// vorn_client: the command text, the result file with its trailer, the status and error
// lines, the listing of the search command, and the program's exit statuses.
#include "client_test_support.h"

#include "client/commands.h"
#include "common/notice.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace client_test;
using vornapi_test::setEnv;
using vornapi_test::unsetEnv;

namespace {

const std::string kListing = "std\n alu\n  adder\n  mult\n  adder\n reg\n  regfile\n"
                             "std2\n alu\n  adder\n"
                             "ext\n alu\n  adder\n";
const std::string kSuccess = "\n.\n1000\n.\n";
const std::string kFailure = "\n.\n5000\n.\n";

std::string syntaxError(const std::string &command) {
    return "vorn_server: Error: command syntax error. \"" + command + "\"\n";
}

TEST_F(ClientTest, CommandTextAndResultFile) {
    const std::string notSupported = " command not supported\n";
    check({
        {"search()", kListing + kSuccess, "", true},
        {" search ( \t)  ", kListing + kSuccess, "", true},
        {"search  trailing words()", kListing + kSuccess, "", true},
        // Syntax errors after the notice lines were written leave them alone, no trailer.
        {"search(x)", "@NOTICE@", syntaxError("search(x)"), false},
        {"search() x", "@NOTICE@", syntaxError("search() x"), false},
        {"search(", "@NOTICE@", syntaxError("search("), false},
        // Without a command word nothing is written.
        {"search", std::nullopt, syntaxError("search"), false},
        {"(x)", std::nullopt, syntaxError("(x)"), false},
        {"  (x)", std::nullopt, syntaxError("  (x)"), false},
        // An unknown command removes the result file.
        {"searchx()", std::nullopt, "vorn_server: Error: \"searchx()\"" + notSupported, false},
        {"parameterx(a,rt)", std::nullopt,
         "vorn_server: Error: \"parameterx(a,rt)\"" + notSupported, false},
    });
}

TEST_F(ClientTest, SearchListingKeepsItsOwnState) {
    // Values of the variables at start do not hide the first library's or class's line.
    setEnv("VORN_LIBRARY", "std");
    setEnv("VORN_CLASS", "alu");
    check({{"search()", kListing + kSuccess, "", true}});
    unsetEnv("VORN_LIBRARY");
    unsetEnv("VORN_CLASS");

    // One class per library, equal class names: a class line after every library line.
    vornapi_test::writeFile(root() / "vorndbstruct",
                            "<VORN_Structure>\n"
                            "<library name=\"a\"><class name=\"c\"><model> m1 </model>\n"
                            "<model> m2 </model></class></library>\n"
                            "<library name=\"b\"><class name=\"c\"><model> m3 </model>\n"
                            "</class><class name=\"d\"><model> m4 </model></class></library>\n"
                            "</VORN_Structure>\n");
    check({{"search()", "a\n c\n  m1\n  m2\nb\n c\n  m3\n d\n  m4\n" + kSuccess, "", true}});
}

TEST_F(ClientTest, SearchFailures) {
    // The listing fails: both error lines, the failure trailer after an emptied file.
    unsetEnv("VORNROOT");
    check({{"search()", kFailure,
            "vorn_server: Error: vorn_basic_list_models(62)\n"
            "vorn_server: Error: vorn_netif_search(62)\n",
            true}});
    setEnv("VORNROOT", root().string());
    vornapi_test::writeFile(root() / "vorndbstruct", "<VORN_Structure>\n</VORN_Structure>\n");
    check({{"search()", kFailure,
            "vorn_server: Error: vorn_basic_list_models(3)\n"
            "vorn_server: Error: vorn_netif_search(3)\n",
            true}});

    // The result file cannot be opened at all.
    const std::string missing = (root() / "no/such/dir/result").string();
    const ClientResult got = run({"search()", missing});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "vorn_server: Error: cannot open result file. \"" + missing + "\"\n");
    EXPECT_EQ(got.out, "vorn_server: \"search()\" received.\n"
                       "vorn_server: \"search()\" not finished normally(-1).\n");
}

TEST_F(ClientTest, BrokenModelTextsAreReportedAndSkipped) {
    // An empty model, an empty library name: one error line each, the listing goes on.
    vornapi_test::writeFile(root() / "vorndbstruct",
                            "<VORN_Structure>\n"
                            "<library name=\"a\"><class name=\"c\"><model> m1 </model>\n"
                            "<model>  </model><model> m2 </model></class></library>\n"
                            "<library name=\"\"><class name=\"c\"><model> m3 </model>\n"
                            "</class></library>\n"
                            "<library name=\"b\"><class name=\"c\"><model> m4 </model>\n"
                            "<model> " +
                                std::string(256, 'x') +
                                " </model>\n"
                                "</class></library>\n"
                                "</VORN_Structure>\n");
    // A name longer than 255 characters is refused the same way.
    const std::string systemError = "vorn_server: Error: VORN-DBMS system error.\n";
    const std::string listing = "a\n c\n  m1\n  m2\nb\n c\n  m4\n" + kSuccess;
    const std::string errors = systemError + systemError + systemError;
    check({{"search()", listing, errors, true},
           {"search(" + std::string(1000, ' ') + ")", listing, errors, true}});
}

// The program itself: its exit statuses and the result on standard output.
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

ProgramRun runProgram(const std::vector<std::string> &args, const std::filesystem::path &dir) {
    const auto outPath = dir / "stdout.txt";
    const auto errPath = dir / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char *> argv{const_cast<char *>(VORN_CLIENT_PROGRAM)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, vornapi_test::readFile(outPath),
            vornapi_test::readFile(errPath)};
}

size_t tempResults(const std::filesystem::path &dir) {
    size_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        count += entry.path().filename().string().rfind("_vorn_netif_", 0) == 0;
    return count;
}

TEST_F(ClientTest, ProgramStatusesAndStandardOutput) {
    const std::string usage = std::string("    ") + orvane::noticeText() + " \n" +
                              "Usage: vorn_client cmd [filename]\n"
                              "  cmd       VORN command\n"
                              "              parameter(model_name,design_level)\n"
                              "              function(model_name,design_level,params)\n"
                              "              portinfo(model_name,design_level,params)\n"
                              "              shape(area,model_name,design_level,params)\n"
                              "              timing(delay,model_name,design_level,params)\n"
                              "              power(power,model_name,design_level,params)\n"
                              "              search()\n"
                              "  filename  output filename\n";
    const auto lines = [](const std::string &command, const char *end) {
        return "vorn_server: \"" + command + "\" received.\nvorn_server: \"" + command + "\" " +
               end + "\n";
    };
    const std::string timing = "timing(delay,nomodel,rt,bit_width=32:priority=area)";
    const std::string cannotWrite = "vorn_server: Error: cannot write result file. \"/dev/full\"\n";
    // The temporary result file goes into TMPDIR and is removed at the end of the run.
    const vornapi_test::EnvGuard keepTmpdir("TMPDIR");
    const auto tmpdir = root() / "tmp";
    std::filesystem::create_directory(tmpdir);
    setEnv("TMPDIR", tmpdir.string());

    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out; // date masked
        std::string err;
    };
    const std::vector<Row> rows = {
        {{}, 1, "", usage},
        {{"search()", "a", "b"}, 1, "", usage},
        // Without a file name the whole result, trailer included, goes to standard output.
        {{"search()"}, 0, lines("search()", "finished normally.") + kListing + kSuccess, ""},
        {{"search(x)"},
         0,
         lines("search(x)", "not finished normally(-1).") + noticeLines(),
         syntaxError("search(x)")},
        // A result that cannot be written is never reported as finished.
        {{"search()", "/dev/full"},
         1,
         lines("search()", "not finished normally(-1)."),
         cannotWrite},
        {{"search(x)", "/dev/full"},
         1,
         lines("search(x)", "not finished normally(-1)."),
         syntaxError("search(x)") + cannotWrite},
        {{timing, "/dev/full"},
         1,
         lines(timing, "not finished normally(-1)."),
         "vorn_server: Error: vorn_basic_search(3)\nvorn_server: Error: vorn_netif_timing(3)\n" +
             cannotWrite},
    };
    for (const Row &row : rows) {
        const ProgramRun got = runProgram(row.args, root());
        const std::string label = row.args.empty() ? "(none)" : row.args[0];
        EXPECT_EQ(got.status, row.status) << label;
        EXPECT_EQ(maskDate(got.out), row.out) << label;
        EXPECT_EQ(got.err, row.err) << label;
        EXPECT_EQ(tempResults(tmpdir), 0u) << label;
    }

    // A TMPDIR where no file can be made stops the run with the library's code.
    setEnv("TMPDIR", (root() / "missing").string());
    const ProgramRun noTemp = runProgram({"search()"}, root());
    EXPECT_EQ(noTemp.status, 77);
    EXPECT_EQ(noTemp.err, "vorn_server: Error: vorn_netif_main(77)\n");
}

} // namespace
