// The command line of ordo-qln, its output name and what it writes where.
#include "ConverterTestSupport.h"
#include "common/notice.h"
#include "converter/ConverterDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace ordotest;

std::string usage() {
    return std::string("    ") + orvane::noticeText() +
           " \nordo -i archFile\n\t-i archFile: The architecture file\n";
}

TEST(QlnDriver, WrongCommandLinesShowTheUsageWithStatus1) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-x", "a.tr"}, {"-i", ""}, {"-i"}, {"-i", "a.tr", "b.tr"}, {"-I", "a.tr"}};
    for (const auto &arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? "no arguments" : arguments[0]);
        const RunResult result = runTool(ordo::runQln, arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, usage());
        EXPECT_EQ(result.out, "");
    }
}

TEST(QlnDriver, OutputNameDropsOnlyAFinalTrSuffix) {
    const std::pair<const char *, const char *> cases[] = {
        {"cpu.tr", "cpu.xml"},
        {"arch/cpu.tr", "arch/cpu.xml"},
        {"cpu", "cpu.xml"},
        {"cpu.tr.old", "cpu.tr.old.xml"},
        {"a.trace.tr", "a.trace.xml"},
        {"cpu.xml", "cpu.xml.xml"},
        {"x.tr/cpu", "x.tr/cpu.xml"},
    };
    for (const auto &[input, output] : cases)
        EXPECT_EQ(ordo::outputFileName(input, ".xml"), output) << input;
}

TEST(QlnDriver, ConvertsTheFileOfTheLastPairNextToIt) {
    TempDir dir;
    writeFile(dir.file("cpu.tr"), fixture("mini.tr"));
    const RunResult result =
        runTool(ordo::runQln, {"-i", dir.file("missing.tr"), "-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, dir.file("cpu.xml") + "\n");
    const std::string xml = readFile(dir.file("cpu.xml"));
    EXPECT_EQ(xml.substr(0, 6), "<!--\n ");
    EXPECT_NE(xml.find(std::string("\n ") + orvane::kGeneratedBy + " on "), std::string::npos);
    EXPECT_NE(xml.find(" \n-->\n<Processor  xmlns:xsi="), std::string::npos);
    EXPECT_EQ(xml.substr(xml.size() - 14), "</Processor>\n\n");
}

TEST(QlnDriver, MissingInputAndUnwritableOutputEndWith255) {
    TempDir dir;
    RunResult result = runTool(ordo::runQln, {"-i", dir.file("none.tr")});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err,
              "The architecture file cannot be opend.\nfilename: " + dir.file("none.tr") + "\n");

    writeFile(dir.file("cpu.tr"), fixture("mini.tr"));
    std::filesystem::create_directory(dir.file("cpu.xml"));
    result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, " cannot be opend.\n");
    EXPECT_EQ(result.out, "");
}

TEST(QlnDriver, WriterFailureLeavesOnlyTheCommentBlock) {
    TempDir dir;
    // The field of `ld` that carries the base register no longer says what it is.
    writeFile(dir.file("cpu.tr"),
              edit(fixture("mini.tr"), "addr , Resource , GR", "addr , none , GR"));
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "Fatal Error : QlnDescVisitor::VisitBitField(0) \n");
    EXPECT_EQ(withoutNotice(readFile(dir.file("cpu.xml"))), "<!--\n-->\n");
}

} // namespace
