// The estimator in-process over a fake model database: the queries it sends, what it logs,
// the result table and its refusals.
#include "designtools/estimator/Estimator.h"

#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

class FakeQueries : public dt::ModelQueries {
public:
    std::vector<std::string> calls;
    int failKind = 0;
    int failTranslate = 0;
    int translations = 0;
    std::function<void()> onQuery; // what happens in the file system while the run queries
    int estimate(Kind kind, double out[3], const std::string &modelPath, int level,
                 const std::string &params) override {
        if (onQuery)
            onQuery();
        calls.push_back(std::to_string(kind) + " " + modelPath + " " + std::to_string(level) +
                        " [" + params + "]");
        if (kind == failKind)
            return 33;
        // max, typ, min
        out[0] = 10.0 * kind + 3;
        out[1] = 10.0 * kind + 2;
        out[2] = 10.0 * kind + 1;
        return 0;
    }
    int gateFactor(double &factor, const std::string &, int) override {
        ++translations;
        factor = 2;
        return failTranslate;
    }
};

const char *const kDesign = R"(d {
  Pipeline_architecture { Number_of_stages { "4" }, Multi_cycle_interlock { Yes },
    Data_hazard_interlock { yes }, Delayed_branch { No } },
  Priority { Power },
  Instruction_type { sub_field_name { op }, width { 15, 0 }, type {
    A { "OP-code" { "name" { op }, width { 15, 12 } } },
    B { "Reserved" { "Reserved" { x }, width { 15, 12 } } } } },
  Instruction { isa { X { type { A } }, Y { type { B } }, Z { type { A } } } },
  Resource {
    R1 { class { adder32 }, classpath { /lib/alu/ },
         parameter { l { for_simulation { RT }, for_synthesis { Gate } }, bit_width { 32 } } },
    R2 { class { reg }, classpath {},
         parameter { l { for_simulation { RT }, for_synthesis { RT } } } }
  }
}
)";

const char *const kFormulas = "area.max:(Sum_area_max)\narea.typ:(Sum_area_typ)\n"
                              "area.min:-1\ndelay.max:(Max_delay_max)\ndelay.typ:-3\n"
                              "delay.min:-1\nspower.max:(Sum_power_max)\n"
                              "spower.typ:(Sum_power_typ)\nspower.min:(Sum_power_min)\n";

// The logs of a run of kDesign and kFormulas: each resource's answers, and each evaluated
// expression with its key, its tokens and its value (numbers are not traced).
const std::string kQueryLog =
    "R1:\n(22.000000,24.000000,26.000000)\n(21.000000,22.000000,23.000000)\n"
    "(31.000000,32.000000,33.000000)\n----------------------------------\n"
    "R2:\n(22.000000,24.000000,26.000000)\n(21.000000,22.000000,23.000000)\n"
    "(31.000000,32.000000,33.000000)\n----------------------------------\n";
const std::string kAreaTrace = "area.max\n(\n52.000000\n)\n=> 52.000000\n\n"
                               "area.typ\n(\n48.000000\n)\n=> 48.000000\n\n";
const std::string kFormulaLog = kAreaTrace + "delay.max\n(\n23.000000\n)\n=> 23.000000\n\n"
                                             "spower.max\n(\n66.000000\n)\n=> 66.000000\n\n"
                                             "spower.typ\n(\n64.000000\n)\n=> 64.000000\n\n"
                                             "spower.min\n(\n62.000000\n)\n=> 62.000000\n\n";

struct EstimatorRun {
    int status;
    std::string out, err, queryLog, formulaLog; // the logs as the run left them ("" for none)
};

std::string readIfPresent(const std::filesystem::path &path) {
    return std::filesystem::exists(path) ? readFile(path) : "";
}

EstimatorRun run(const TempDir &dir, FakeQueries &models, std::vector<std::string> args,
                 const std::string &design = kDesign, const std::string &formulas = kFormulas) {
    writeFile(dir.path() / "cpu.mod", design);
    writeFile(dir.path() / "formula.dat", formulas);
    std::vector<const char *> argv{"estimator"};
    for (const std::string &arg : args)
        argv.push_back(arg.c_str());
    dt::EstimatorFiles files;
    files.formula = (dir.path() / "formula.dat").string();
    files.queryLog = (dir.path() / "vorn.log").string();
    files.formulaLog = (dir.path() / "formula.log").string();
    std::ostringstream out, err;
    const int status =
        dt::run_estimator(static_cast<int>(argv.size()), argv.data(), out, err, models, files);
    return {status, out.str(), err.str(), readIfPresent(files.queryLog),
            readIfPresent(files.formulaLog)};
}

TEST(Estimator, QueriesTableAndArchitectureVariables) {
    TempDir dir;
    FakeQueries models;
    const std::string design = (dir.path() / "cpu.mod").string();
    const EstimatorRun result = run(dir, models, {"-c", design});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(models.calls[0], "1 $VORNROOT/lib/alu/adder32 8 [priority=power bit_width=32]");
    EXPECT_EQ(models.calls[3], "1 $VORNROOTreg 2 [priority=power ]");
    EXPECT_EQ(result.queryLog, kQueryLog);
    EXPECT_EQ(result.formulaLog, kFormulaLog);
    const std::string expected =
        "stages = 4\nwidth_of_inst = 16\nwidth_of_data = 32\nnum_of_inst = 3\n"
        "num_of_inst_t = 2\nnum_of_res = 2\nflag_multi_cycle_inter = 1\n"
        "flag_data_hazard_inter = 0\nflag_delayed_branch = 0\n"
        "AreaMax  \t52.00\t[gates]\nAreaTyp  \t48.00\t[gates]\nAreaMin  \tnone     \t[gates]\n"
        "DelayMax \t23.00\t[ns]\nDelayTyp \t0.00\t[ns]\nDelayMin \t0.00\t[ns]\n"
        "PowerSMax\t66.00\t[uW/MHz]\nPowerSTyp\t64.00\t[uW/MHz]\nPowerSMin\t62.00\t[uW/MHz]\n"
        "PowerDMax\tnone     \t[uW/MHz]\nPowerDTyp\tnone     \t[uW/MHz]\n"
        "PowerDMin\tnone     \t[uW/MHz]\nExecMax  \tnone     \t[clocks]\n"
        "ExecTyp  \tnone     \t[clocks]\nExecMin  \tnone     \t[clocks]\nComment  \tSuccess\n";
    // The lower-case answer is invalid for the estimator; the classpath {} reads as none.
    EXPECT_NE(result.out.find("yes: invalid answer. \n"), std::string::npos);
    EXPECT_EQ(result.out.substr(result.out.size() - expected.size()), expected);
    EXPECT_EQ(result.out.rfind("// ", 0), 0u);
}

// A resource of the same model, level and parameters as an earlier one takes the earlier
// answers; it still counts in the table.
TEST(Estimator, IdenticalResourcesAskTheDatabaseOnce) {
    TempDir dir;
    FakeQueries models;
    std::string design = kDesign;
    const std::string r1 = "    R1 { class { adder32 }, classpath { /lib/alu/ },\n"
                           "         parameter { l { for_simulation { RT }, for_synthesis { Gate } "
                           "}, bit_width { 32 } } },\n";
    ASSERT_NE(design.find(r1), std::string::npos);
    design.insert(design.find(r1) + r1.size(), "    R3" + r1.substr(6) + "    R4" + r1.substr(6));
    const EstimatorRun result = run(dir, models, {"-c", (dir.path() / "cpu.mod").string()}, design);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(models.calls.size(), 6u);
    EXPECT_EQ(models.translations, 2);
    EXPECT_NE(result.queryLog.find("R4:\n(22.000000,24.000000,26.000000)\n"), std::string::npos);
    EXPECT_NE(result.out.find("num_of_res = 4\n"), std::string::npos);
    EXPECT_NE(result.out.find("AreaMax  \t104.00\t[gates]\n"), std::string::npos) << result.out;
}

// The estimator reads a design with tessar's grammar: empty items, a leading comma, braces
// inside a quoted word and option numbers beyond an int.
TEST(Estimator, ReadsEmptyItemsAndLeadingCommasAsTessarDoes) {
    const std::string resources = "  Resource {\n";
    const std::string end = "  }\n}\n";
    const std::string designs[] = {
        "d [99999999999, 1, design] {\n  Notes [1, -99999999999, x],\n" +
            std::string(kDesign).substr(4),
        std::string(kDesign).replace(std::string(kDesign).rfind(end), end.size(),
                                     "  },\n  Notes { },\n  Exception { }\n}\n"),
        std::string(kDesign).replace(std::string(kDesign).find(resources), resources.size(),
                                     "  Resource { ,\n"),
        std::string(kDesign).replace(
            std::string(kDesign).rfind(end), end.size(),
            "  },\n  MOT { mnemonic { X { text { \"if (a) {}\" } } } }\n}\n"),
    };
    for (const std::string &design : designs) {
        TempDir dir;
        FakeQueries models;
        const EstimatorRun result =
            run(dir, models, {"-c", (dir.path() / "cpu.mod").string()}, design);
        EXPECT_EQ(result.status, 0) << design << result.out;
        EXPECT_NE(result.out.find("num_of_res = 2\n"), std::string::npos) << design;
        EXPECT_NE(result.out.find("Comment  \tSuccess\n"), std::string::npos) << design;
    }
}

TEST(Estimator, FailedQueriesAreReportedAndTheTableSaysSo) {
    TempDir dir;
    FakeQueries models;
    models.failTranslate = 7;
    const std::string design = (dir.path() / "cpu.mod").string();
    const EstimatorRun result = run(dir, models, {"-c", design});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.queryLog.find("R1:\nVORN TRANS_VAL ERROR(7)\n(0.000000,0.000000,0.000000)\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("estimator: R1: VORN TRANS_VAL ERROR(7)\n"), std::string::npos);
    EXPECT_NE(result.out.find("Comment  \tFailed"), std::string::npos);
    EXPECT_EQ(result.out.find("Success"), std::string::npos);

    // With -o the run fails as a whole: the older result file stays, also one named as a log,
    // and the logs are published.
    for (const char *name : {"table.txt", "vorn.log"}) {
        const std::string table = (dir.path() / name).string();
        writeFile(table, "older table");
        const EstimatorRun withResult = run(dir, models, {"-c", design, "-o", table});
        EXPECT_EQ(withResult.status, 1) << name;
        EXPECT_NE(withResult.out.find("estimator: R1: VORN TRANS_VAL ERROR(7)\n"),
                  std::string::npos);
        EXPECT_EQ(readFile(table), "older table") << name;
        EXPECT_EQ(withResult.formulaLog.rfind("area.max\n(\n0.000000\n)\n", 0), 0u) << name;
    }
}

// The logs are published before the result file, each on its own: a log that cannot be put in
// its place (a folder made there while the run queries) keeps the result file as it was and
// leaves the other log, which is published.
TEST(Estimator, LogsArePublishedBeforeTheResultAndEachOnItsOwn) {
    const struct {
        const char *blocked, *published;
    } cases[] = {{"vorn.log", "formula.log"}, {"formula.log", "vorn.log"}};
    for (const auto &c : cases) {
        TempDir dir;
        FakeQueries models;
        models.onQuery = [&] { std::filesystem::create_directory(dir.path() / c.blocked); };
        const std::string table = (dir.path() / "table.txt").string();
        writeFile(table, "older table");
        const EstimatorRun result =
            run(dir, models, {"-c", (dir.path() / "cpu.mod").string(), "-o", table});
        EXPECT_EQ(result.status, 1) << c.blocked;
        const std::string message =
            "ERROR : Cannot write " + (dir.path() / c.blocked).string() + ": Is a directory\n";
        ASSERT_GE(result.out.size(), message.size()) << result.out;
        EXPECT_EQ(result.out.substr(result.out.size() - message.size()), message);
        EXPECT_EQ(readFile(table), "older table") << c.blocked;
        EXPECT_EQ(readFile(dir.path() / c.published),
                  std::string(c.published) == "vorn.log" ? kQueryLog : kFormulaLog)
            << c.blocked;
        EXPECT_EQ(testing_support::leftTemporaries(dir.path()), "") << c.blocked;
    }
}

// A failing run leaves the older result file. The logs it started are published, holding what
// it did up to the failure; a log it did not start, and those of a run that stopped before
// them, stay as they were.
TEST(Estimator, FailingRunsLeaveTheOlderResultFile) {
    TempDir dir;
    FakeQueries models;
    const std::string design = (dir.path() / "cpu.mod").string();
    const std::string formulas = (dir.path() / "formula.dat").string();
    const std::string table = (dir.path() / "table.txt").string();
    const std::string directory = (dir.path() / "sub").string();
    std::filesystem::create_directory(directory);
    const auto withFormula = [](const std::string &from, const std::string &to) {
        std::string text = kFormulas;
        return text.replace(text.find(from), from.size(), to);
    };
    const std::string r1 = kQueryLog.substr(0, kQueryLog.find("R2:"));
    const std::string older = "older queries", olderTrace = "older trace";
    const std::string netlist = std::string(kDesign).replace(
        std::string(kDesign).find("for_synthesis { RT }"), 20, "for_synthesis { Netlist }");
    const std::string notKisuu = withFormula("delay.max:(Max_delay_max)", "delay.max:( -5 )");
    const struct {
        std::string result;
        std::string design;
        std::string formulas;
        std::string out; // the end of standard output
        std::string queryLog, formulaLog;
    } cases[] = {
        {table, "d { a { b, } }", kFormulas, "1: syntax error\n", older, olderTrace},
        {table, std::string("d {\0}", 5), kFormulas, "1: syntax error\n", older, olderTrace},
        {design, kDesign, kFormulas,
         "ERROR : Result file " + design + " is the input file " + design + "\n", older,
         olderTrace},
        {formulas, kDesign, kFormulas,
         "ERROR : Result file " + formulas + " is the input file " + formulas + "\n", older,
         olderTrace},
        {directory, kDesign, kFormulas, "ERROR : Cannot write " + directory + ": Is a directory\n",
         kQueryLog, kFormulaLog},
        {table, netlist, kFormulas, "Cannot get syn_level to R2\n", r1 + "R2:\n", olderTrace},
        {table,
         std::string(kDesign).replace(std::string(kDesign).find("Pipeline_architecture"), 21,
                                      "Pipeline"),
         kFormulas, "ARCH_PARAMETER error7\n", kQueryLog, ""},
        {table, kDesign, notKisuu, "not kisuu.\n", kQueryLog,
         kAreaTrace + "delay.max\n(\n-\n5.000000\n)\n"},
        {table, kDesign, withFormula("delay.max:(Max_delay_max)", "delay.max:(Max_delay_mxa)"),
         "ERROR : Cannot find kye \"Max_delay_mxa\" in formula.dat\n", kQueryLog, kAreaTrace},
        // A result file that is a log, however its path is spelled, stays as it was too.
        {directory + "/../formula.log", kDesign, notKisuu, "not kisuu.\n", kQueryLog, olderTrace},
        {dir.path().string() + "//vorn.log", netlist, kFormulas, "Cannot get syn_level to R2\n",
         older, olderTrace},
    };
    for (const auto &c : cases) {
        writeFile(table, "older table");
        writeFile(dir.path() / "vorn.log", older);
        writeFile(dir.path() / "formula.log", olderTrace);
        const EstimatorRun result =
            run(dir, models, {"-c", design, "-o", c.result}, c.design, c.formulas);
        EXPECT_EQ(result.status, 1) << c.out;
        ASSERT_GE(result.out.size(), c.out.size()) << result.out;
        EXPECT_EQ(result.out.substr(result.out.size() - c.out.size()), c.out);
        EXPECT_EQ(readFile(table), "older table") << c.out;
        EXPECT_EQ(result.queryLog, c.queryLog) << c.out;
        EXPECT_EQ(result.formulaLog, c.formulaLog) << c.out;
        EXPECT_EQ(readFile(design), c.design) << c.out;
        EXPECT_EQ(readFile(formulas), c.formulas) << c.out;
        std::size_t entries = 0;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path()))
            entries += entry.path().filename() != "sub";
        EXPECT_EQ(entries, 5u) << "a temporary file was left behind: " << c.out;
    }
}

// The program writes its logs into its current directory; an older log keeps its mode. A run
// whose standard output fails publishes its logs but leaves the older result file.
TEST(Estimator, LogsInTheCurrentDirectoryAndUnwritableStandardOutput) {
    TempDir dir;
    writeFile(dir.path() / "formula.dat", kFormulas);
    writeFile(dir.path() / "cpu.mod",
              "d { Pipeline_architecture { Number_of_stages { 1 }, Multi_cycle_interlock { Yes },"
              " Data_hazard_interlock { Yes }, Delayed_branch { Yes } } }");
    writeFile(dir.path() / "vorn.log", "older queries");
    std::filesystem::permissions(dir.path() / "vorn.log", std::filesystem::perms(0600));
    const std::string program = ESTIMATOR_PROGRAM;
    const testing_support::RunResult written =
        testing_support::runProgram(program, {"-c", "cpu.mod"}, dir.path());
    EXPECT_EQ(written.status, 0) << written.out;
    EXPECT_NE(written.out.find("Comment  \tSuccess\n"), std::string::npos);
    EXPECT_EQ(readFile(dir.path() / "vorn.log"), "");
    EXPECT_EQ(std::filesystem::status(dir.path() / "vorn.log").permissions(),
              std::filesystem::perms(0600));
    EXPECT_EQ(readFile(dir.path() / "formula.log").rfind("area.max\n(\n0.000000\n)\n", 0), 0u);
    writeFile(dir.path() / "formula.log", "older trace");

    const testing_support::RunResult full = testing_support::runProgram(
        "/bin/sh", {"-c", "exec \"$0\" -c cpu.mod >/dev/full", program}, dir.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "estimator: cannot write standard output: No space left on device\n");

    // A run that ends as a failure publishes no result file.
    writeFile(dir.path() / "est.txt", "older table");
    const testing_support::RunResult withResult = testing_support::runProgram(
        "/bin/sh", {"-c", "exec \"$0\" -c cpu.mod -o est.txt >/dev/full", program}, dir.path());
    EXPECT_EQ(withResult.status, 1);
    EXPECT_EQ(withResult.err, "estimator: cannot write standard output: No space left on device\n");
    EXPECT_EQ(readFile(dir.path() / "est.txt"), "older table");
    EXPECT_EQ(readFile(dir.path() / "formula.log").rfind("area.max\n(\n0.000000\n)\n", 0), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              5);
}

TEST(Estimator, ResultFileAndRefusals) {
    TempDir dir;
    FakeQueries models;
    const std::string design = (dir.path() / "cpu.mod").string();
    const std::string table = (dir.path() / "table.txt").string();
    const EstimatorRun written = run(dir, models, {"-c", design, "-o", table});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out.find("stages ="), std::string::npos);
    EXPECT_NE(readFile(table).find("Comment  \tSuccess\n"), std::string::npos);
    // A result file named like a log holds the table, which is written last.
    const std::string log = (dir.path() / "vorn.log").string();
    EXPECT_EQ(run(dir, models, {"-c", design, "-o", log}).status, 0);
    EXPECT_EQ(readFile(log), readFile(table));

    const EstimatorRun missingDir = run(dir, models, {"-c", design, "-o", "/nonexistent/t"});
    EXPECT_EQ(missingDir.status, 1);
    EXPECT_NE(
        missingDir.out.find("ERROR : Cannot open /nonexistent/t: No such file or directory\n"),
        std::string::npos);

    const struct {
        std::vector<std::string> args;
        std::string design;
        const char *out; // the end of standard output
        bool usage;
    } cases[] = {
        {{}, kDesign, "", true},
        {{"-c", design, "-o"}, kDesign, "", true},
        {{"-c", "/nonexistent/x.mod"}, kDesign, "Cant't open /nonexistent/x.mod\n", false},
        {{"-c", design}, "d { a { b,, c } }", "1: syntax error\n", false},
        {{"-c", design},
         "d { Priority { performance } }",
         "performance is inappropriate priority\n",
         false},
        {{"-c", design},
         "d { Resource { R { class { c }, classpath { ../../etc/ }, parameter { "
         "l { for_simulation { RT }, for_synthesis { Netlist } } } } } }",
         "Cannot get syn_level to R\n",
         false},
        {{"-c", design}, "d { x }", "ARCH_PARAMETER error7\n", false},
        // Numbers that do not fit, at their lines; a missing architecture item comes first.
        {{"-c", design},
         "d { Pipeline_architecture {\n Number_of_stages { 99999999999 }, Multi_cycle_interlock "
         "{ Yes }, Data_hazard_interlock { Yes }, Delayed_branch { Yes } } }",
         "2: the number 99999999999 is out of range (0 to 2147483647).\n",
         false},
        {{"-c", design},
         "d { Pipeline_architecture {\n Number_of_stages { 99999999999 } } }",
         "ARCH_PARAMETER error4\n",
         false},
        {{"-c", design},
         "d { Pipeline_architecture {\n Number_of_stages { 99999999999 }, Multi_cycle_interlock "
         "{ Yes }, Data_hazard_interlock { Yes } } }",
         "ARCH_PARAMETER error6\n",
         false},
        {{"-c", design},
         std::string(kDesign).replace(std::string(kDesign).find("bit_width { 32 }"), 16,
                                      "bit_width { 3000000000 }"),
         "11: the number 3000000000 is out of range (-2147483648 to 2147483647).\n",
         false},
    };
    for (const auto &c : cases) {
        const EstimatorRun result = run(dir, models, c.args, c.design);
        EXPECT_EQ(result.status, 1) << c.design;
        if (c.usage) {
            EXPECT_EQ(result.err, "Usage : estimator -c component_file {-o result_file}\n");
        }
        const std::string tail = c.out;
        ASSERT_GE(result.out.size(), tail.size());
        EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail) << result.out;
    }
}

// A log that cannot be published (it would land on a file the run reads, or cannot be started)
// is reported after every other message: a faulty design's own message comes first, and a
// complete table stays on standard output above the log's message. A refused log keeps both
// logs from being published; one that cannot be started leaves the other, which is. No result
// file is published then, and no input is written.
TEST(Estimator, LogProblemsComeAfterEveryOtherMessage) {
    std::string faulty = kDesign;
    faulty.replace(faulty.find("Pipeline_architecture"), 21, "Pipeline");
    const std::string success = "Comment  \tSuccess\n";
    const struct {
        const char *log, *target; // the log is a link to the target
        std::string design;
        bool result;           // with -o table.txt
        std::string tail;      // the end of standard output, DIR/ standing for the folder
        const char *published; // the other log when it is published
    } cases[] = {
        {"vorn.log", "cpu.mod", kDesign, false,
         success + "ERROR : Log file DIR/vorn.log is the input file DIR/cpu.mod\n", nullptr},
        {"formula.log", "formula.dat", kDesign, false,
         success + "ERROR : Log file DIR/formula.log is the input file DIR/formula.dat\n", nullptr},
        {"vorn.log", "missing/vorn.log", kDesign, false,
         success + "ERROR : Cannot open DIR/vorn.log: No such file or directory\n", "formula.log"},
        {"formula.log", "missing/formula.log", kDesign, true,
         "yes: invalid answer. \nERROR : Cannot open DIR/formula.log: No such file or directory\n",
         "vorn.log"},
        {"vorn.log", "cpu.mod", faulty, false, "ARCH_PARAMETER error7\n", nullptr},
        {"formula.log", "formula.dat", faulty, false, "ARCH_PARAMETER error7\n", nullptr},
        {"vorn.log", "missing/vorn.log", faulty, false, "ARCH_PARAMETER error7\n", "formula.log"},
        {"formula.log", "missing/formula.log", faulty, true, "ARCH_PARAMETER error7\n", "vorn.log"},
    };
    for (const auto &c : cases) {
        TempDir dir;
        FakeQueries models;
        std::filesystem::create_symlink(c.target, dir.path() / c.log);
        std::vector<std::string> args{"-c", (dir.path() / "cpu.mod").string()};
        if (c.result)
            args.insert(args.end(), {"-o", (dir.path() / "table.txt").string()});
        const EstimatorRun result = run(dir, models, args, c.design);
        EXPECT_EQ(result.status, 1) << c.log << " -> " << c.target;
        std::string tail = c.tail;
        for (std::size_t at; (at = tail.find("DIR/")) != std::string::npos;)
            tail.replace(at, 3, dir.path().string());
        ASSERT_GE(result.out.size(), tail.size()) << result.out;
        EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
        EXPECT_EQ(result.out.substr(0, result.out.size() - tail.size()).find("ERROR :"),
                  std::string::npos)
            << result.out;
        EXPECT_EQ(readFile(dir.path() / "cpu.mod"), c.design);
        EXPECT_EQ(readFile(dir.path() / "formula.dat"), kFormulas);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / c.log));
        // Only the inputs, the link and the other log where it is published: no result file or
        // temporary.
        if (c.published) {
            EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / c.published));
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  c.published ? 4 : 3)
            << c.log << " -> " << c.target;
    }
}

TEST(Estimator, ModelPathsStayInsideTheDatabase) {
    TempDir dir;
    FakeQueries models;
    const std::string design = (dir.path() / "cpu.mod").string();
    std::string text = kDesign;
    text.replace(text.find("/lib/alu/"), 9, "/../../etc/");
    const EstimatorRun result = run(dir, models, {"-c", design}, text);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("estimator: R1: model path leaves the database root\n"),
              std::string::npos);
    for (const std::string &call : models.calls)
        EXPECT_EQ(call.find(".."), std::string::npos) << call;
}

} // namespace
