// The outputs of a generator run: a run that fails leaves the outputs of an earlier run exactly
// as they were, a failed write is reported in one line naming the file and the reason, a module
// file that cannot be opened in the fixed line on standard output with the reason on standard
// error, and an output that is one of the run's inputs is refused before anything is written.
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = GENERATOR_CORE_FIXTURES;
const std::string kProcessor = EXAMPLE_PROCESSOR;

struct Build {
    const char *program;
    const char *topFile;        // the top module's (first) file
    const char *openKind;       // what precedes the file's quoted path when it cannot be opened
    const char *controllerFile; // the controller's last file
    const char *controllerKind; // what precedes that file's quoted path
    const char *largeFile;      // the first file over 20 KiB the bundled processor writes
};

const Build kBuilds[] = {
    {PILGO_VERILOG, "tiny_top.v", " `", "plg_controller.v", " `", "plg_controller.v"},
    {PILGO_VHDL, "tiny_top.vhd", " `", "plg_controller.vhd", " `", "risc5.vhd"},
    {PILGO_SYSTEMC, "tiny_top.h", " (header)`", "plg_controller.cpp", " (program)`", "risc5.h"},
};

// Every file and directory under `dir` with its content ("<dir>" for a directory, "-> TARGET"
// for a link).
std::map<std::string, std::string> snapshot(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        files[name] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry.path()).string()
                      : entry.is_directory() ? "<dir>"
                                             : readFile(entry.path());
    }
    return files;
}

// A command line that runs the program with at most 20 KiB per written file, as on a full disk.
std::vector<std::string> onFullDisk(const std::string &program,
                                    const std::vector<std::string> &args) {
    std::vector<std::string> line = {"-c", "trap '' XFSZ; ulimit -f 20; exec \"$0\" \"$@\"",
                                     program};
    line.insert(line.end(), args.begin(), args.end());
    return line;
}

class GeneratorOutputsTest : public testing::TestWithParam<Build> {
protected:
    // A working directory with p.txt, d.txt and the outputs of a good run (-d out).
    void prepare(const TempDir &dir) {
        writeFile(dir.path() / "p.txt", readFile(kFixtures + "/valid.param"));
        writeFile(dir.path() / "d.txt", readFile(kFixtures + "/valid.desc"));
        fs::create_directory(dir.path() / "out");
        const RunResult good =
            runProgram(GetParam().program, {"-d", "out", "p.txt", "d.txt"}, dir.path());
        ASSERT_EQ(0, good.status) << good.err;
        ASSERT_TRUE(fs::exists(dir.path() / "varinfo.xml"));
        ASSERT_TRUE(fs::exists(dir.path() / "structure.arch"));
    }

    // Prepares, applies `setup`, runs and checks that nothing under the directory changed.
    RunResult runFailing(const std::function<void(const fs::path &)> &setup,
                         const std::string &program, const std::vector<std::string> &args) {
        TempDir dir;
        prepare(dir);
        setup(dir.path());
        const auto before = snapshot(dir.path());
        const RunResult r = runProgram(program, args, dir.path());
        EXPECT_EQ(before, snapshot(dir.path()));
        return r;
    }
};

TEST_P(GeneratorOutputsTest, FailingRunLeavesEarlierOutputsByteIdenticalAndNamesTheFile) {
    const Build &build = GetParam();
    const std::string top = build.topFile;
    const auto nothing = [](const fs::path &) {};
    const std::string portClash = [] {
        std::string text = readFile(kFixtures + "/valid.desc");
        const std::string from = "port [31:0] pc_out";
        return text.replace(text.find(from), from.size(), "port [31:0] PC_WE");
    }();
    const std::vector<std::string> bundled = {"-d", "out", kProcessor + "/arch.param",
                                              kProcessor + "/processor.desc"};
    const auto cannotOpen = [](const std::string &kind, const std::string &path) {
        return "pilgo: error: cannot open output file" + kind + path + "'\n";
    };
    const auto moduleFileIsADirectory = [](const std::string &file) {
        return [file](const fs::path &dir) {
            fs::remove(dir / "out" / file);
            fs::create_directory(dir / "out" / file);
        };
    };
    const struct {
        const char *name;
        std::function<void(const fs::path &)> setup;
        std::vector<std::string> args;
        bool fullDisk;
        std::string out;
        std::string err; // empty: a message of the generation, not checked here
    } rows[] = {
        {"a generation error",
         [&](const fs::path &dir) { writeFile(dir / "clash.desc", portClash); },
         {"-d", "out", "p.txt", "clash.desc"},
         false,
         "",
         ""},
        {"output directory is a file",
         [](const fs::path &dir) { writeFile(dir / "afile", ""); },
         {"-d", "afile", "p.txt", "d.txt"},
         false,
         cannotOpen(build.openKind, "afile/" + top),
         "pilgo: afile/" + top + ": Not a directory\n"},
        {"varinfo.xml is a directory",
         [](const fs::path &dir) {
             fs::remove(dir / "varinfo.xml");
             fs::create_directory(dir / "varinfo.xml");
         },
         {"-d", "out", "p.txt", "d.txt"},
         false,
         "",
         "pilgo: error: cannot write output file `varinfo.xml': Is a directory\n"},
        // The summary's own line where it cannot be put in its place; a write that fails is
        // told as such.
        {"structure.arch is a directory",
         [](const fs::path &dir) {
             fs::remove(dir / "structure.arch");
             fs::create_directory(dir / "structure.arch");
         },
         {"-d", "out", "p.txt", "d.txt"},
         false,
         "",
         "Fatal Error: Output file cannot be opened.\n"},
        {"structure.arch written to a full device",
         [](const fs::path &dir) {
             fs::remove(dir / "structure.arch");
             fs::create_symlink("/dev/full", dir / "structure.arch");
         },
         {"-d", "out", "p.txt", "d.txt"},
         false,
         "",
         "pilgo: error: cannot write output file `structure.arch': No space left on device\n"},
        {"the top module's file is a directory",
         moduleFileIsADirectory(top),
         {"-d", "out", "p.txt", "d.txt"},
         false,
         cannotOpen(build.openKind, "out/" + top),
         "pilgo: out/" + top + ": Is a directory\n"},
        {"the controller's last file is a directory",
         moduleFileIsADirectory(build.controllerFile),
         {"-d", "out", "p.txt", "d.txt"},
         false,
         cannotOpen(build.controllerKind, std::string("out/") + build.controllerFile),
         std::string("pilgo: out/") + build.controllerFile + ": Is a directory\n"},
        {"a module file written to a full device",
         [&](const fs::path &dir) {
             fs::remove(dir / "out" / top);
             fs::create_symlink("/dev/full", dir / "out" / top);
         },
         {"-d", "out", "p.txt", "d.txt"},
         false,
         "",
         "pilgo: error: cannot write output file `out/" + top + "': No space left on device\n"},
        {"full disk", nothing, bundled, true, "",
         std::string("pilgo: error: cannot write output file `out/") + build.largeFile +
             "': File too large\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult r =
            row.fullDisk ? runFailing(row.setup, "/bin/bash", onFullDisk(build.program, row.args))
                         : runFailing(row.setup, build.program, row.args);
        EXPECT_EQ(255, r.status);
        EXPECT_EQ(row.out, r.out);
        if (!row.err.empty()) {
            EXPECT_EQ(row.err, r.err);
        }
        EXPECT_EQ(std::string::npos, r.err.find("finished")) << r.err;
    }
}

TEST_P(GeneratorOutputsTest, OutputThatIsAnInputIsRefused) {
    const std::string top = std::string("out/") + GetParam().topFile;
    const struct {
        const char *name;
        std::function<void(const fs::path &)> setup;
        std::vector<std::string> args;
        std::string output, input;
    } rows[] = {
        {"parameters read from varinfo.xml",
         [](const fs::path &dir) {
             fs::copy_file(dir / "p.txt", dir / "varinfo.xml",
                           fs::copy_options::overwrite_existing);
         },
         {"-d", "out", "varinfo.xml", "d.txt"},
         "varinfo.xml",
         "varinfo.xml"},
        {"description read from structure.arch",
         [](const fs::path &dir) {
             fs::copy_file(dir / "d.txt", dir / "structure.arch",
                           fs::copy_options::overwrite_existing);
         },
         {"-d", "out", "p.txt", "structure.arch"},
         "structure.arch",
         "structure.arch"},
        {"description read from a module file of the run",
         [&](const fs::path &dir) {
             fs::copy_file(dir / "d.txt", dir / top, fs::copy_options::overwrite_existing);
         },
         {"-d", "out", "p.txt", top},
         top,
         top},
        {"parameters through a link to varinfo.xml",
         [](const fs::path &dir) {
             fs::copy_file(dir / "p.txt", dir / "varinfo.xml",
                           fs::copy_options::overwrite_existing);
             fs::create_symlink("varinfo.xml", dir / "link.param");
         },
         {"-d", "out", "link.param", "d.txt"},
         "varinfo.xml",
         "link.param"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult r = runFailing(row.setup, GetParam().program, row.args);
        EXPECT_EQ(255, r.status);
        EXPECT_EQ("", r.out);
        EXPECT_EQ("pilgo: error: output file `" + row.output + "' is the input file `" + row.input +
                      "'; nothing was written.\n",
                  r.err);
    }
}

INSTANTIATE_TEST_SUITE_P(AllBuilds, GeneratorOutputsTest, testing::ValuesIn(kBuilds));

} // namespace
