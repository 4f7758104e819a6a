// The command line of the converters, their output name and what they write where: an output
// replaces an older file only when complete, and never the input.
#include "ConverterTestSupport.h"
#include "common/notice.h"
#include "converter/ConverterDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace ordotest;

// One converter as the looping tests need it. The extension tells a test where the run will write,
// so it can put an older file or a link there beforehand.
struct Converter {
    const char *name;
    Runner run;
    const char *extension;
};

const Converter kConverters[] = {{"ordo-qln", ordo::runQln, ".xml"},
                                 {"ordo-asm", ordo::runAsm, ".des"}};

// The entries of a directory: a temporary left behind shows here.
std::size_t entryCount(const TempDir &dir) {
    // Counts direct entries only, with files, folders and links alike, and does not descend into
    // folders.
    const std::filesystem::directory_iterator entries(dir.path());
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

std::string usage() {
    return std::string("    ") + orvane::noticeText() +
           " \nordo -i archFile\n\t-i archFile: The architecture file\n";
}

TEST(QlnDriver, WrongCommandLinesShowTheUsageWithStatus1) {
    // Besides missing parts, the cases hold an empty file name, an option in the wrong letter case
    // and a file without its own -i.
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
    // ".tr" counts only at the very end of the whole path. "a.trace.tr" loses its last three
    // characters and keeps the ".tr" inside ".trace"; in "x.tr/cpu" the suffix belongs to the
    // folder, so ".xml" is just added.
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
    writeFile(dir.file("cpu.xml"), "older output\n");
    // The first pair names a file that does not exist. Status 0 and an empty error stream
    // therefore show that only the last pair is opened.
    const RunResult result =
        runTool(ordo::runQln, {"-i", dir.file("missing.tr"), "-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, dir.file("cpu.xml") + "\n");
    const std::string xml = readFile(dir.file("cpu.xml"));
    // The notice comment comes before the root element; only its fixed parts are compared, because
    // the text after " on " changes from run to run.
    EXPECT_EQ(xml.substr(0, 6), "<!--\n ");
    EXPECT_NE(xml.find(std::string("\n ") + orvane::kGeneratedBy + " on "), std::string::npos);
    EXPECT_NE(xml.find(" \n-->\n<Processor  xmlns:xsi="), std::string::npos);
    EXPECT_EQ(xml.substr(xml.size() - 14), "</Processor>\n\n");
    // The input and the replaced output; a temporary left behind would make three.
    EXPECT_EQ(entryCount(dir), 2u);
}

TEST(QlnDriver, MissingInputAndUnwritableOutputEndWith255) {
    TempDir dir;
    for (const char *name : {"none.tr", "folder.tr"}) {
        SCOPED_TRACE(name);
        // Runs on both passes; the second call finds the folder already there, which
        // create_directory reports by its result and not by an exception.
        std::filesystem::create_directory(dir.file("folder.tr"));
        const RunResult result = runTool(ordo::runQln, {"-i", dir.file(name)});
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.err,
                  "The architecture file cannot be opend.\nfilename: " + dir.file(name) + "\n");
        EXPECT_EQ(result.out, "");
    }

    // The converters' fixed line, then the output's name and the reason.
    writeFile(dir.file("cpu.tr"), fixture("mini.tr"));
    // A folder under the output's name makes the output fail while the input is valid, so the
    // report must come from the writing side.
    std::filesystem::create_directory(dir.file("cpu.xml"));
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, " cannot be opend.\n" + dir.file("cpu.xml") + ": Is a directory\n");
    EXPECT_EQ(result.out, "");
}

TEST(QlnDriver, AFailingRunLeavesTheOlderOutputByteIdentical) {
    // One way to make a run fail: `from` must stand in mini.tr, or edit throws, and `what` only
    // labels the trace.
    struct Cause {
        const char *what;
        const char *from;
        const char *to;
    };
    // The causes stop a run at different stages, from reading the text to composing the output,
    // because the older file must survive whichever stage fails.
    const Cause causes[] = {
        {"syntax error", "access { 4 }", "access { 1 }"},
        {"unexpected character", "access { 4 }", "access { 4 } #"},
        {"failed check", "\"ld\" addr", "\"ld\""},
        // Refused by both writers once the head of the output is composed.
        {"function code that is no binary", "binary { \"000011\" }", "binary { \"00001x\" }"},
        // Refused by ordo-qln once its writer has composed the body, by ordo-asm's writer.
        {"inverted bit range", "width { \"31\" , \"26\" }", "width { \"26\" , \"31\" }"},
    };
    const std::string older = "older output\n";
    for (const Converter &converter : kConverters) {
        for (const Cause &cause : causes) {
            SCOPED_TRACE(std::string(converter.name) + ": " + cause.what);
            TempDir dir;
            const std::string output = dir.file(std::string("cpu") + converter.extension);
            writeFile(dir.file("cpu.tr"), edit(fixture("mini.tr"), cause.from, cause.to));
            writeFile(output, older);
            const RunResult result = runTool(converter.run, {"-i", dir.file("cpu.tr")});
            EXPECT_EQ(result.status, 255);
            // The wording differs by cause and converter, so only the presence of a message is
            // checked here.
            EXPECT_NE(result.err, "");
            // The output's name stands for a written file.
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(readFile(output), older);
            // Still just the input and the older output, so the failed run has left no temporary.
            EXPECT_EQ(entryCount(dir), 2u);
        }
    }
}

TEST(QlnDriver, WriterFailureIsReportedWithItsMessage) {
    TempDir dir;
    // The field of `ld` that carries the base register names no element.
    writeFile(dir.file("cpu.tr"),
              edit(fixture("mini.tr"), "addr , Resource , GR", "addr , none , GR"));
    const RunResult result = runTool(ordo::runQln, {"-i", dir.file("cpu.tr")});
    EXPECT_EQ(result.status, 255);
    // The whole error stream is compared, so nothing may be printed before or after the writer's
    // message.
    EXPECT_EQ(result.err, "Fatal Error : QlnDescVisitor::VisitBitField(0) \n");
    EXPECT_FALSE(fileExists(dir.file("cpu.xml")));
}

TEST(QlnDriver, AnOutputThatIsTheInputIsRefused) {
    // Both kinds give one file two different names, so comparing the path texts would not find
    // that input and output are the same.
    enum Link { kHard, kSymbolic };
    for (const Converter &converter : kConverters) {
        for (const Link link : {kHard, kSymbolic}) {
            SCOPED_TRACE(std::string(converter.name) + (link == kHard ? ": hard" : ": symbolic"));
            TempDir dir;
            const std::string input = dir.file("cpu.tr");
            const std::string output = dir.file(std::string("cpu") + converter.extension);
            // The real file stands under the output's name and the input is the link to it.
            // Writing the output in place would destroy the only copy of the architecture text.
            writeFile(output, fixture("mini.tr"));
            if (link == kHard)
                std::filesystem::create_hard_link(output, input);
            else
                std::filesystem::create_symlink(output, input);
            const RunResult result = runTool(converter.run, {"-i", input});
            EXPECT_EQ(result.status, 255);
            EXPECT_EQ(result.err,
                      "The output file " + output + " is the architecture file " + input + ".\n");
            EXPECT_EQ(result.out, "");
            // Read through the output's name, the file must still hold the architecture text and
            // no converted one.
            EXPECT_EQ(readFile(output), fixture("mini.tr"));
            // The file and its link; the refusal removes neither and adds nothing.
            EXPECT_EQ(entryCount(dir), 2u);
        }
    }
}

} // namespace
