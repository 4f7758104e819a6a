// pilgo-vhdl on the bundled processor: every file it writes, generated or from the model
// database, is accepted by ghdl (analysis of each file, then elaboration of the top level);
// the failures of output files and of the model database end the run with "pilgo: error: ".
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;
const std::string kProcessor = EXAMPLE_PROCESSOR;

RunResult generate(const TempDir &dir, const std::string &description) {
    fs::create_directories(dir.path() / "out");
    return runProgram(PILGO_VHDL, {"-d", "out", kProcessor + "/arch.param", description},
                      dir.path());
}

TEST(BundledVhdl, EveryFileIsAcceptedByGhdl) {
    TempDir dir;
    const RunResult r = generate(dir, kProcessor + "/processor.desc");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("Generating model was finished.\n", r.err);
    const fs::path out = dir.path() / "out";

    // The top level last, so that every component it names is analysed before it.
    std::string files;
    int count = 0;
    for (const auto &entry : fs::directory_iterator(out)) {
        EXPECT_EQ(".vhd", entry.path().extension()) << entry.path();
        if (entry.path().filename() != "risc5.vhd")
            files += " '" + entry.path().string() + "'";
        ++count;
    }
    files += " '" + (out / "risc5.vhd").string() + "'";
    for (const char *file : {"plg_controller.vhd", "plg_register_w32.vhd", "plg_mux3to1_w32.vhd",
                             "vorn_rf32_w32.vhd", "vorn_alu32_w32.vhd"})
        EXPECT_TRUE(fs::exists(out / file)) << file;
    // With the controller's own parts: the state machine and its registers of 1, 2, 3, 5, 9
    // and 13 bits (control words, interrupt codes, delay-slot offsets).
    EXPECT_EQ(20, count);

    const std::string top = readFile(out / "risc5.vhd");
    for (const char *text : {"entity risc5 is\n", "  component plg_controller\n",
                             "  UA_CTRL : plg_controller\n", "  component vorn_alu32_w32\n"})
        EXPECT_NE(std::string::npos, top.find(text)) << text;

    const std::string log = (dir.path() / "ghdl.log").string();
    EXPECT_EQ(
        0, std::system(("sh '" + std::string(ELABORATE_SCRIPT) + "' ghdl '" +
                        (dir.path() / "work").string() + "' risc5" + files + " >'" + log + "' 2>&1")
                           .c_str()))
        << readFile(log);
    // Analysed in this order, every instance is bound: ghdl has nothing to warn about.
    EXPECT_EQ("", readFile(log));
}

TEST(BundledVhdl, FailuresEndTheRunWithAnError) {
    // A generated file and a database component whose places are taken: both are reported
    // (the generated one as a file that cannot be opened), neither passes for a finished model,
    // and nothing of the run is written.
    const struct {
        const char *blocked;
        std::string out, err;
    } cases[] = {
        {"risc5.vhd", "pilgo: error: cannot open output file `out/risc5.vhd'\n",
         "pilgo: out/risc5.vhd: Is a directory\n"},
        {"vorn_alu32_w32.vhd", "",
         "pilgo: error: cannot write output file `out/vorn_alu32_w32.vhd': Is a directory\n"},
    };
    for (const auto &c : cases) {
        const char *blocked = c.blocked;
        TempDir dir;
        fs::create_directories(dir.path() / "out" / blocked);
        const RunResult r = generate(dir, kProcessor + "/processor.desc");
        EXPECT_EQ(255, r.status) << blocked;
        EXPECT_EQ(c.out, r.out);
        EXPECT_EQ(c.err, r.err);
        EXPECT_FALSE(fs::exists(dir.path() / "varinfo.xml"));
        EXPECT_EQ(
            1, std::distance(fs::directory_iterator(dir.path() / "out"), fs::directory_iterator()));
    }
}

} // namespace
