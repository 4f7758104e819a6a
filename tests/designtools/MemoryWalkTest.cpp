// Memory the design tools cannot have: each allocation of a design file's reading, of a tessar
// run and an estimator run, and of tessar's questions to the model database, is made to fail in
// turn, the reader's scanner's and the database library's own among them. The reading and the
// questions then throw std::bad_alloc and leave nothing behind; each run ends with status 1 and
// the memory message, whatever stream or model text it was writing or reading, and with no
// exception that nothing caught.
//
// The allocations are counted by this program's own operator new, so the program is a test of
// its own and no other test runs with it.
#include "designtools/designfile/DesignReader.h"
#include "designtools/estimator/Estimator.h"
#include "designtools/tessar/Tessar.h"

#include "tests/designtools/TwoStageDesign.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <string>

namespace {

using testing_support::FixedStream;
using testing_support::TempDir;
using testing_support::writeFile;

const char *const kFormulas = "area.max:(Sum_area_max)\narea.typ:(Sum_area_typ)\n"
                              "area.min:(Sum_area_min)\ndelay.max:(Max_delay_max)\n"
                              "delay.typ:(Max_delay_typ)\ndelay.min:(Max_delay_min)\n"
                              "spower.max:(Sum_power_max)\nspower.typ:(Sum_power_typ)\n"
                              "spower.min:(Sum_power_min)\n";

// Every model is found and takes every parameter; its ports and its one function.
class AnyModels : public dt::ModelLookup {
public:
    std::optional<std::string> search(const std::string &model) override { return "/db/" + model; }
    bool acceptsParameter(const std::string &, int, const std::string &,
                          const std::string &) override {
        return true;
    }
    bool hasLevel(const std::string &, int) override { return true; }
    dt::ModelTexts modelTexts(const std::string &, int, const std::string &) override {
        return dt::ModelTexts{0, designtest::kModelPorts, designtest::kModelFunctions};
    }
};

// Every query answers 3 2 1 (max, typ, min), every factor 1.
class FixedAnswers : public dt::ModelQueries {
public:
    int estimate(Kind, double out[3], const std::string &, int, const std::string &) override {
        out[0] = 3, out[1] = 2, out[2] = 1;
        return 0;
    }
    int gateFactor(double &factor, const std::string &, int) override {
        factor = 1;
        return 0;
    }
};

// What a walk runs: one reading or run with its allocations counted.
struct WalkRow {
    const char *name;
    std::function<void(std::ostream &out, std::ostream &err)> run;
};

// Runs `row` with its first, second, ... allocation failing until it makes fewer than that,
// each time calling `check` with what the run made of the failure: what it threw, and wrote.
template <class Check> void walkAllocations(const WalkRow &row, Check check) {
    SCOPED_TRACE(row.name);
    // A first run makes what lives as long as the process, so that the runs below make the
    // same allocations and the walk reaches each of them.
    {
        FixedStream out, err;
        row.run(out, err);
    }
    for (long n = 1;; ++n) {
        FixedStream out, err;
        testing_support::failAllocation(n);
        std::exception_ptr thrown;
        try {
            row.run(out, err);
        } catch (...) {
            thrown = std::current_exception();
        }
        testing_support::failAllocation(0);
        if (testing_support::allocationsCounted() < n) // the nth allocation was never made
            break;
        check(n, thrown, out, err);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

class DesignToolsMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(design_, designtest::kTwoStageDesign);
        writeFile(dir_.path() / "formula.dat", kFormulas);
        files_.formula = (dir_.path() / "formula.dat").string();
        files_.queryLog = (dir_.path() / "vorn.log").string();
        files_.formulaLog = (dir_.path() / "formula.log").string();
    }

    TempDir dir_;
    const std::string design_ = (dir_.path() / "cpu.mod").string();
    const std::string archFile_ = (dir_.path() / "arch.file").string();
    dt::EstimatorFiles files_;
};

TEST_F(DesignToolsMemoryTest, ReadingThrowsBadAlloc) {
    for (const dt::Dialect dialect : {dt::Dialect::Converter, dt::Dialect::Estimator}) {
        const WalkRow row{dialect == dt::Dialect::Converter ? "tessar's reading"
                                                            : "the estimator's reading",
                          [&](std::ostream &out, std::ostream &err) {
                              dt::rw_read_design_file(design_, out, err, dialect);
                          }};
        walkAllocations(row, [](long n, const std::exception_ptr &thrown, const FixedStream &,
                                const FixedStream &) {
            ASSERT_TRUE(thrown) << n;
            try {
                std::rethrow_exception(thrown);
            } catch (const std::bad_alloc &) {
            } catch (...) {
                FAIL() << n << ": an exception other than std::bad_alloc";
            }
        });
    }
}

TEST_F(DesignToolsMemoryTest, RunsEndWithTheirStatus) {
    AnyModels models;
    FixedAnswers answers;
    const char *const tessarArgs[] = {"tessar", design_.c_str()};
    const char *const estimatorArgs[] = {"estimator", "-c", design_.c_str()};
    const std::string result = (dir_.path() / "result.txt").string();
    const char *const resultArgs[] = {"estimator", "-c", design_.c_str(), "-o", result.c_str()};
    int status = 0;
    // Each run with the stream its messages go to: tessar's error stream, the estimator's
    // output.
    struct RunRow {
        WalkRow walk;
        bool messagesOnOut;
    };
    const RunRow rows[] = {
        {{"tessar",
          [&](std::ostream &out, std::ostream &err) {
              status = dt::run_tessar(2, tessarArgs, out, err, models, archFile_.c_str());
          }},
         false},
        {{"estimator",
          [&](std::ostream &out, std::ostream &err) {
              status = dt::run_estimator(3, estimatorArgs, out, err, answers, files_);
          }},
         true},
        {{"estimator with a result file",
          [&](std::ostream &out, std::ostream &err) {
              status = dt::run_estimator(5, resultArgs, out, err, answers, files_);
          }},
         true},
    };
    for (const RunRow &row : rows) {
        FixedStream out, err;
        row.walk.run(out, err);
        ASSERT_EQ(status, 0) << row.walk.name << ": " << out.text() << err.text();
        // A run that fails says what the complete run says up to the failure, then the memory
        // message: no success with an output cut short, no design error the failure made up.
        const std::string complete = (row.messagesOnOut ? out : err).text();
        const std::string memory = "memory allocation error.\n";
        walkAllocations(row.walk, [&](long n, const std::exception_ptr &thrown,
                                      const FixedStream &failedOut, const FixedStream &failedErr) {
            ASSERT_FALSE(thrown) << n;
            EXPECT_EQ(status, 1) << n;
            const std::string said = (row.messagesOnOut ? failedOut : failedErr).text();
            const std::size_t before = said.size() - std::min(said.size(), memory.size());
            EXPECT_TRUE(said.compare(before, std::string::npos, memory) == 0 &&
                        complete.compare(0, before, said, 0, before) == 0)
                << n << ": " << said;
        });
    }
}

// The lookup tessar asks the model database through, over a model of the bundled database:
// memory the library cannot have ends each question as a failed allocation, never as an answer
// about the model (not found, a parameter refused, no texts) that would be told as the design's
// fault.
TEST_F(DesignToolsMemoryTest, DatabaseLookupThrowsBadAlloc) {
    dt::VornModelLookup lookup;
    const std::optional<std::string> model = lookup.search("pc32");
    ASSERT_TRUE(model);
    std::string answer;
    const struct {
        WalkRow walk;
        const char *completeStart; // how the answer of a run with all its memory starts
    } rows[] = {
        {{"search",
          [&](std::ostream &, std::ostream &) { answer = lookup.search("pc32").value_or(""); }},
         "$VORNROOT/risc32/register/pc32"},
        {{"parameter",
          [&](std::ostream &, std::ostream &) {
              answer = lookup.acceptsParameter(*model, 2, "bit_width", "32") ? "accepted" : "";
          }},
         "accepted"},
        {{"level", [&](std::ostream &,
                       std::ostream &) { answer = lookup.hasLevel(*model, 2) ? "present" : ""; }},
         "present"},
        {{"texts",
          [&](std::ostream &, std::ostream &) {
              const dt::ModelTexts texts = lookup.modelTexts(*model, 2, "bit_width=32");
              answer = std::to_string(texts.result) + "\n" + texts.ports + texts.functions;
          }},
         "0\nclk in bit"},
    };
    for (const auto &row : rows) {
        FixedStream out, err;
        row.walk.run(out, err);
        const std::string complete = answer;
        ASSERT_EQ(complete.rfind(row.completeStart, 0), 0u) << row.walk.name << ": " << complete;
        walkAllocations(row.walk, [&](long n, const std::exception_ptr &thrown, const FixedStream &,
                                      const FixedStream &) {
            if (!thrown) {
                EXPECT_EQ(answer, complete) << n;
                return;
            }
            try {
                std::rethrow_exception(thrown);
            } catch (const std::bad_alloc &) {
            } catch (...) {
                ADD_FAILURE() << n << ": an exception other than std::bad_alloc";
            }
        });
    }
}

} // namespace
