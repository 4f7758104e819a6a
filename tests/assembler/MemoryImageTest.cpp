// The memory image for the risc5 testbench, made from zorp's listing, and the bundled risc5
// programs assembled through it.
#include "tests/assembler/AssemblerRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

struct Image {
    int status = -1;
    std::vector<std::string> words;
    std::string err;
};

Image imageOf(const std::string &source) {
    TempDir dir;
    writeFile(dir.path() / "prog.s", source);
    const auto assembled = runProgram(
        ZORP, {"-des", asmtest::fixture("risc5.des"), "-src", "prog.s", "-a", "prog.lst"},
        dir.path());
    Image image;
    if (assembled.status != 0) {
        image.err = assembled.err;
        return image;
    }
    const auto converted = runProgram("/bin/bash", {ZORP_READMEMH, "prog.lst"}, dir.path());
    image.status = converted.status;
    image.err = converted.err;
    std::istringstream lines(converted.out);
    for (std::string line; std::getline(lines, line);)
        image.words.push_back(line);
    return image;
}

TEST(ZorpMemoryImage, WordsLandAtTheirAddresses) {
    const Image image = imageOf("reset:  J $main / 4\n"
                                "        ADD %r0, %r0, %r0\n"
                                "        .org 0x100\n"
                                "irq:    ADDI %r1, %r1, $1\n"
                                "        .org 0x180\n"
                                "ill:    SW %r1, value(%r0)\n"
                                "main:   LW %r2, value(%r0)\n"
                                "value:  .data.32 0xcafe\n"
                                "        .data.8 0x11\n"
                                "        .data.16 0x2233\n");
    ASSERT_EQ(image.status, 0) << image.err;
    ASSERT_EQ(image.words.size(), 100u);
    EXPECT_EQ(image.words[0], "08000061"); // J to 0x184
    EXPECT_EQ(image.words[1], "00000020");
    EXPECT_EQ(image.words[2], "00000000"); // the .org gap
    EXPECT_EQ(image.words[64], "20210001");
    EXPECT_EQ(image.words[96], "ac010188");
    EXPECT_EQ(image.words[97], "8c020188");
    EXPECT_EQ(image.words[98], "0000cafe");
    EXPECT_EQ(image.words[99], "11223300"); // bytes packed big-endian into one word
}

// Every statement's row gives the bytes it puts in memory: an empty string none, padding of
// less than a word only the bytes up to the next statement.
TEST(ZorpMemoryImage, EveryStatementsRowIsRead) {
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {".ascii \"\"\n.data.8 1\n.asciz \"\"\n.ascii \"\"\n", {"01000000"}},
        {".data.8 1\n.org 2\n.data.8 2\n.org 9\n.data.8 3\n", {"01000200", "00000000", "00030000"}},
    };
    for (const auto &[source, words] : cases) {
        SCOPED_TRACE(source);
        const Image image = imageOf(source);
        ASSERT_EQ(image.status, 0) << image.err;
        EXPECT_EQ(image.words, words);
    }
}

TEST(ZorpMemoryImage, OverlappingSectionsAreRefused) {
    const Image image = imageOf("ADD %r1, %r1, %r1\n.section .rodata\n.data.32 5\n");
    EXPECT_EQ(image.status, 1);
    EXPECT_EQ(image.err, "zorp-readmemh: byte at 1 written twice\n");
}

// The listing keeps the source's line ends; a row after a CR-ended line is read all the same.
TEST(ZorpMemoryImage, EveryLineEndGivesTheSameImage) {
    for (const char *end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        const std::string ends(end);
        const Image image = imageOf("; comment" + ends + "        ADDI %r1, %r1, $1" + ends +
                                    "        .data.32 0xcafe" + ends);
        ASSERT_EQ(image.status, 0) << image.err;
        EXPECT_EQ(image.words, (std::vector<std::string>{"20210001", "0000cafe"}));
    }
}

// The test programs of the bundled processor assemble, and each gives an image.
TEST(ZorpMemoryImage, BundledProgramsAssemble) {
    const std::filesystem::path dir = EXAMPLE_PROGRAMS;
    std::vector<std::filesystem::path> programs;
    if (std::filesystem::is_directory(dir))
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".s")
                programs.push_back(entry.path());
    if (programs.empty())
        GTEST_SKIP() << "no programs in " << dir;
    for (const auto &program : programs) {
        SCOPED_TRACE(program.string());
        const Image image = imageOf(readFile(program));
        EXPECT_EQ(image.status, 0) << image.err;
        EXPECT_FALSE(image.words.empty());
    }
}

} // namespace
