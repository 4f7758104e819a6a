// The driver's paths that the real back ends do not reach: a back end that succeeds or throws.
// Each run happens in a child process (the run state is process-wide) in its own directory.
#include "tests/support/ProcessRunner.h"

#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunTimeError.h"
#include "generator/driver/Driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

const std::string kFixtures = GENERATOR_CORE_FIXTURES;

enum class Outcome { Succeed, ThrowInternal, ThrowMemory, ThrowReported };

// Records its calls in backend.txt and fails as told.
class StubBackEnd : public Plg::ModelBackEnd {
public:
    explicit StubBackEnd(Outcome outcome) : outcome_(outcome) {}
    void generate() override {
        log_ << "generate\n" << std::flush;
        if (outcome_ == Outcome::ThrowInternal)
            throw Plg::InternalError("main", 434);
        if (outcome_ == Outcome::ThrowMemory)
            throw Plg::MemoryError();
        if (outcome_ == Outcome::ThrowReported)
            throw Plg::reportedError("pilgo error: code XX : cannot find a control signal, "
                                     "'A.B'. Probably, this is a problem of the VORN.");
    }
    void write(const Plg::String &outputDir, const Plg::String &nameSpace,
               bool synthesis) override {
        log_ << "write " << outputDir.c_str() << " " << nameSpace.c_str() << " " << synthesis
             << "\n"
             << std::flush;
    }

private:
    Outcome outcome_;
    std::ofstream log_{"backend.txt"};
};

// Runs the driver in `dir` with the given model type. The run's diagnostics are string
// streams, saved to messages.txt and output.txt; anything printed past them lands in
// stderr.txt.
[[noreturn]] void runIn(const TempDir &dir, const char *modelType, Outcome outcome) {
    if (chdir(dir.path().c_str()) != 0 || !std::freopen("stderr.txt", "w", stderr))
        std::_Exit(99);
    writeFile("p.txt", readFile(kFixtures + "/valid.param"));
    writeFile("d.txt", readFile(kFixtures + "/valid.desc"));
    mkdir("out", 0700);
    const char *argv[] = {"pilgo", "-m", modelType, "-d", "out", "p.txt", "d.txt", nullptr};
    StubBackEnd backEnd(outcome);
    std::ostringstream messages;
    std::ostringstream output;
    Plg::RunOutputs outputs;
    const int status =
        Plg::runGenerator(7, const_cast<char **>(argv), backEnd, outputs, output, messages);
    writeFile("messages.txt", messages.str());
    writeFile("output.txt", output.str());
    std::fflush(nullptr);
    std::exit(status);
}

// The messages of a run in `dir`, after checking that it printed nothing past them.
std::string messagesOf(const TempDir &dir) {
    EXPECT_EQ("", readFile(dir.path() / "stderr.txt"));
    EXPECT_EQ("", readFile(dir.path() / "output.txt"));
    return readFile(dir.path() / "messages.txt");
}

const std::string kVarinfoHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<varinfo>\n";

TEST(DriverDeathTest, SuccessClosesVarinfoAndReports) {
    TempDir dir;
    EXPECT_EXIT(runIn(dir, "sim", Outcome::Succeed), testing::ExitedWithCode(0), "");
    EXPECT_EQ("Generating model was finished.\n", messagesOf(dir));
    EXPECT_EQ(kVarinfoHead + "</varinfo>\n", readFile(dir.path() / "varinfo.xml"));
    EXPECT_EQ("generate\nwrite out ns_tiny_top 0\n", readFile(dir.path() / "backend.txt"));

    TempDir syn;
    EXPECT_EXIT(runIn(syn, "syn", Outcome::Succeed), testing::ExitedWithCode(0), "");
    EXPECT_EQ("generate\nwrite out ns_tiny_top 1\n", readFile(syn.path() / "backend.txt"));
}

TEST(DriverDeathTest, ErrorObjectsEndTheRunWith255) {
    const struct {
        Outcome outcome;
        const char *err;
    } table[] = {
        {Outcome::ThrowInternal, "pilgo: error: internal error.\ndetected location: main(434).\n"},
        {Outcome::ThrowMemory, "pilgo: error: out of memory.\n"},
        // An error with its own wording is printed as it is.
        {Outcome::ThrowReported, "pilgo error: code XX : cannot find a control signal, 'A.B'. "
                                 "Probably, this is a problem of the VORN.\n"},
    };
    for (const auto &row : table) {
        TempDir dir;
        EXPECT_EXIT(runIn(dir, "syn", row.outcome), testing::ExitedWithCode(255), "");
        EXPECT_EQ(row.err, messagesOf(dir));
        // A failed run writes no output.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "varinfo.xml"));
        EXPECT_EQ("generate\n", readFile(dir.path() / "backend.txt"));
    }
}

} // namespace
