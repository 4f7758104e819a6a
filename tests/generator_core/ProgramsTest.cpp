// Runs the three generator builds on small inputs and checks the exact report and exit status
// of every front-end outcome, and that only a generated model rewrites varinfo.xml.
#include "tests/support/ProcessRunner.h"

#include "common/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

const std::string kFixtures = GENERATOR_CORE_FIXTURES;
// Checked only as a prefix of the file, since what follows it depends on the model.
const std::string kVarinfoHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<varinfo>\n";
// Expected on standard error, although it reports success: FrontEndOutcomes compares it with err
// and requires out to be empty.
const std::string kFinished = "Generating model was finished.\n";
const std::string kVarinfoTail = "</varinfo>\n";
// What a varinfo.xml of an earlier run holds in the tests.
const std::string kEarlierVarinfo = "<varinfo>earlier run</varinfo>\n";

// Text of the valid parameter file. The cases are made from it by changing one or two entries, so
// an expected error can be traced to those entries.
std::string baseParams() { return readFile(kFixtures + "/valid.param"); }

// `text` (the fixture by default) with the line of `key` replaced by `line` (removed when
// `line` is empty).
std::string replaceLine(const std::string &key, const std::string &line,
                        std::string text = baseParams()) {
    // The newline in front and the blank behind tie the match to a whole key at the start of a
    // line. The key must therefore stand below the first line and be followed by a blank; without
    // a match, npos + 1 wraps to 0 and the first line would be replaced instead.
    const std::size_t at = text.find("\n" + key + " ") + 1;
    // One past the newline, so removing an entry takes its line break along. An empty line left
    // behind would be reported as code 23 and hide the missing key, which is code 26.
    const std::size_t end = text.find('\n', at) + 1;
    // `line` may itself hold a line break: "// note\nuse_datahazard_lock : yes" puts a comment
    // line in front of the entry.
    return text.replace(at, end - at, line.empty() ? "" : line + "\n");
}

// The report for a value that is refused. `key` is the name the program prints, which can differ
// from the one in the file: an entry num_delayed_slots is reported as use_delayed_slots.
std::string invalidValue(int code, const std::string &key, const std::string &value) {
    return "pilgo error: code " + std::to_string(code) + " : p.txt\ninvalid '" + key +
           "' value, \"" + value + "\".\n";
}

// One run of the program and what it must give. Standard output has no field because it must be
// empty in each case.
struct Case {
    // Not owned, so it must point to text that outlives the table, as string literals do.
    const char *name;
    // Arguments after the program name; relative paths in them are resolved in the working
    // directory of the run.
    std::vector<std::string> args;
    std::string params; // written to p.txt in the working directory
    // 0 when a model is generated, otherwise the same number that `err` shows after "code".
    int status;
    // The whole of standard error, compared exactly, line breaks included.
    std::string err;
};

// The working directory holds p.txt, d.txt (the description fixture) and the directory out.
std::vector<Case> cases() {
    const std::vector<std::string> normal = {"-d", "out", "p.txt", "d.txt"};
    const std::string base = baseParams();
    // 14 characters up to the colon, 250 blanks and 2 for the value make 266. Cut after 255, the
    // line leaves 9 blanks and "no" as a second line that has no key or colon.
    const std::string longLine = "use_interrupt:" + std::string(250, ' ') + "no";
    // Some rows hold two mistakes on purpose, to fix which check comes first: seven arguments win
    // over -h, a missing output directory wins over missing files, and of two invalid values the
    // one with code 13 is reported, not the one with code 22.
    std::vector<Case> table = {
        {"front end passes", normal, base, 0, kFinished},
        {"no arguments", {}, base, 4, "pilgo error: code 4\nunjust num of argument.\n"},
        {"seven arguments even with -h",
         {"-h", "a", "b", "c", "d", "e", "f"},
         base,
         4,
         "pilgo error: code 4\nunjust num of argument.\n"},
        {"-m without value",
         {"p.txt", "d.txt", "-m"},
         base,
         4,
         "pilgo error: code 4\nunjust num of argument.\n"},
        {"one positional", {"p.txt"}, base, 5, "pilgo error: code 5\nunjust argument.\n"},
        {"three positionals",
         {"p.txt", "d.txt", "x"},
         base,
         5,
         "pilgo error: code 5\nunjust argument.\n"},
        {"unknown option",
         {"-x", "p.txt", "d.txt"},
         base,
         5,
         "pilgo error: code 5\nunjust argument.\n"},
        {"lone minus", {"-", "p.txt", "d.txt"}, base, 5, "pilgo error: code 5\nunjust argument.\n"},
        {"model type in capitals",
         {"-m", "SIM", "-d", "out", "p.txt", "d.txt"},
         base,
         6,
         "pilgo error: code 6\ninvalid model_type \"SIM\".\n"},
        {"missing output directory before missing files",
         {"-d", "missing", "nofile", "nodesc"},
         base,
         7,
         "pilgo error: code 7\ninvalid output_dir \"missing\".\n"},
        {"missing parameter file",
         {"-d", "out", "nofile", "d.txt"},
         base,
         8,
         "pilgo error: code 8\ninvalid arch_param_file \"nofile\".\n"},
        {"missing description file",
         {"-d", "out", "p.txt", "nodesc"},
         base,
         9,
         "pilgo error: code 9\ninvalid proc_desc_file \"nodesc\".\n"},
        {"unreadable parameter file",
         {"-d", "out", "out", "d.txt"},
         base,
         10,
         "pilgo error: code 10\ncannot open arch_param_file \"out\".\n"},
        {"unknown key in another case", normal, replaceLine("use_interrupt", "Use_Interrupt : no"),
         12, "pilgo error: code 12 : p.txt\nunknown parameter key \"Use_Interrupt\".\n"},
        {"repeated key", normal, base + "use_interrupt : yes\n", 3,
         "pilgo error: code 3\nsystem error, cannot initialized parameter table.\n"},
        {"empty line after the entries", normal, base + "\n", 23,
         "pilgo error: code 23 : p.txt\ninvalid contents file.\n"},
        {"comment after the first entry", normal,
         replaceLine("use_datahazard_lock", "// note\nuse_datahazard_lock : yes"), 23,
         "pilgo error: code 23 : p.txt\ninvalid contents file.\n"},
        {"line longer than 255 characters reads as two lines", normal,
         replaceLine("use_interrupt", longLine), 23,
         "pilgo error: code 23 : p.txt\ninvalid contents file.\n"},
        {"header only", normal, "// nothing but a header\n", 26,
         "pilgo error: code 26\nsystem error.\n"},
        {"missing key", normal, replaceLine("use_interrupt", ""), 26,
         "pilgo error: code 26\nsystem error.\n"},
        {"unreadable description",
         {"-d", "out", "p.txt", "out"},
         base,
         24,
         "pilgo error: code 24\ncannot open proc_desc_file \"out\".\n"},
        {"first invalid value in id order", normal,
         replaceLine("use_multicycle_lock", "use_multicycle_lock : x",
                     replaceLine("use_interrupt", "use_interrupt : x")),
         13, invalidValue(13, "use_multicycle_lock", "x")},
        {"instruction width zero", normal, replaceLine("instruction_width", "instruction_width :"),
         21, invalidValue(21, "instruction_width", "")},
        {"instruction width too large", normal,
         replaceLine("instruction_width", "instruction_width : 1025"), 21,
         invalidValue(21, "instruction_width", "1025")},
        {"instruction width beyond an int", normal,
         replaceLine("instruction_width", "instruction_width : 99999999999999999999"), 21,
         invalidValue(21, "instruction_width", "99999999999999999999")},
        {"delayed slots at the limit", normal,
         replaceLine("num_delayed_slots", "num_delayed_slots : 64"), 18,
         invalidValue(18, "use_delayed_slots", "64")},
        {"delayed slots with a letter", normal,
         replaceLine("num_delayed_slots", "num_delayed_slots : 2a"), 18,
         invalidValue(18, "use_delayed_slots", "2a")},
        // Read in base 10 wherever it is used: empty is 0, leading zeros count for nothing.
        {"empty delayed slots", normal, replaceLine("num_delayed_slots", "num_delayed_slots :"), 0,
         kFinished},
        {"zero-padded delayed slots", normal,
         replaceLine("num_delayed_slots", "num_delayed_slots : 0000000001"), 0, kFinished},
        {"blanks inside the value and tabs around the colon", normal,
         replaceLine("use_branch_predict", "use_branch_predict\t:\tn o"), 0, kFinished},
        {"last line without newline", normal, base.substr(0, base.size() - 1), 0, kFinished},
        // The largest width passes the parameter file; the 32-bit instruction type of the
        // description then leaves the upper bits without a field.
        {"empty delayed slots and the largest width", normal,
         replaceLine("num_delayed_slots", "num_delayed_slots :",
                     replaceLine("instruction_width", "instruction_width : 1024")),
         51, "pilgo error: code 51 : d.txt(15)\nanonymous field, type: T.\n"},
        {"later -d wins", {"-d", "missing", "-d", "out", "p.txt", "d.txt"}, base, 0, kFinished},
    };
    // One case per yes/no parameter.
    const struct {
        // Codes 18 and 21 are absent here because they belong to the numeric parameters, which
        // have their own rows above.
        int code;
        const char *key;
    } yesNo[] = {{13, "use_multicycle_lock"}, {14, "use_datahazard_lock"},
                 {15, "use_register_bypass"}, {16, "use_memory_bypass"},
                 {17, "use_delayed_branch"},  {19, "use_branch_predict"},
                 {20, "use_outoforder_comp"}, {22, "use_interrupt"}};
    // "YES" also shows that values are case-sensitive, since the lower-case "yes" is accepted. The
    // key serves as the case name too; it points to a literal, so it stays valid after yesNo is
    // gone.
    for (const auto &p : yesNo)
        table.push_back({p.key, normal, replaceLine(p.key, std::string(p.key) + " : YES"), p.code,
                         invalidValue(p.code, p.key, "YES")});
    return table;
}

// The text expected from -h. The notice comes from orvane::noticeText(), so a new wording there
// needs no change here, while the rest must match to the byte, including the blank at the end of
// the notice line.
std::string expectedUsage() {
    const std::string rule(70, '=');
    return rule + "\n== " + orvane::noticeText() + " \n" + rule + "\n\n" +
           "Usage : pilgo [-h] [-m model_type] [-d output_dir]\n"
           "            arch_param_file proc_desc_file\n"
           "        -h                 print usage\n"
           "        -m model_type      sim or syn (default:syn)\n"
           "        -d output_dir      output directory name (default:./vessa3model)\n"
           "        arch_param_file    architecture parameter file name\n"
           "        proc_desc_file     processer describable file name\n";
}

// The parameter is the program to start. Every build is held to the same texts and exit codes, so
// a change to a front-end message has to reach all three.
class GeneratorProgramTest : public testing::TestWithParam<const char *> {
protected:
    // A working directory with p.txt (the given text), d.txt and the directory out.
    void prepare(const TempDir &dir, const std::string &params) {
        writeFile(dir.path() / "p.txt", params);
        writeFile(dir.path() / "d.txt", readFile(kFixtures + "/valid.desc"));
        // Besides taking the outputs, this directory stands in for an unreadable file: passed as
        // the parameter file it gives code 10, as the description code 24.
        std::filesystem::create_directory(dir.path() / "out");
        // A marker that does not begin with kVarinfoHead. Finding it unchanged shows that the run
        // left the file alone, and finding the head shows that the run wrote a new one.
        writeFile(dir.path() / "varinfo.xml", kEarlierVarinfo);
    }
};

// Runs the whole table against one build and then looks at varinfo.xml, which must be new after
// status 0 and untouched after any other status.
TEST_P(GeneratorProgramTest, FrontEndOutcomes) {
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that a structure.arch written by one run cannot
        // satisfy the check of a later one.
        TempDir dir;
        prepare(dir, c.params);
        const RunResult r = runProgram(GetParam(), c.args, dir.path());
        EXPECT_EQ("", r.out);
        EXPECT_EQ(c.status, r.status);
        EXPECT_EQ(c.err, r.err);
        const std::string varinfo = readFile(dir.path() / "varinfo.xml");
        if (c.status == 0) {
            // Once the front end is through, the model is generated and the frame closed.
            EXPECT_EQ(0u, varinfo.rfind(kVarinfoHead, 0));
            // Guards the unsigned subtraction below: with a shorter file it would wrap and substr
            // would throw. A failure here ends the test, so the remaining cases are not run.
            ASSERT_GE(varinfo.size(), kVarinfoTail.size());
            EXPECT_EQ(kVarinfoTail, varinfo.substr(varinfo.size() - kVarinfoTail.size()));
            EXPECT_TRUE(std::filesystem::exists(dir.path() / "structure.arch"));
            continue;
        }
        // A run that stops before generating a model leaves the earlier file alone.
        EXPECT_EQ(kEarlierVarinfo, varinfo);
    }
}

// Help is the one outcome written to standard output, and it exits with 1 rather than 0. In the
// second command line -h must win over both the lone positional, otherwise code 5, and the unknown
// option behind it.
TEST_P(GeneratorProgramTest, HelpShowsUsageAndExitsOne) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-h"}, std::vector<std::string>{"p.txt", "-h", "-x"}}) {
        TempDir dir;
        prepare(dir, baseParams());
        const RunResult r = runProgram(GetParam(), args, dir.path());
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(expectedUsage(), r.out);
        EXPECT_EQ("", r.err);
        EXPECT_EQ(kEarlierVarinfo, readFile(dir.path() / "varinfo.xml"));
    }
}

INSTANTIATE_TEST_SUITE_P(AllBuilds, GeneratorProgramTest,
                         testing::Values(PILGO_SYSTEMC, PILGO_VERILOG, PILGO_VHDL));

} // namespace
