// The description writer: a description that ordo-asm wrote is written back byte for byte after
// a read, and reading and writing what the writer wrote changes nothing.
#include "tests/assembler/AssemblerRunner.h"

#include "assembler/desc/DescReader.h"
#include "assembler/desc/DescWriter.h"
#include "common/tool_error.h"

#include <gtest/gtest.h>

namespace {

using testing_support::readFile;

std::string readAndWrite(const std::string &text) {
    zorp::DescTables tables;
    try {
        zorp::readDescription(text, "round.des", tables);
    } catch (const orvane::ToolError &error) {
        ADD_FAILURE() << error.what();
        return "";
    }
    return zorp::writeDescription(tables);
}

// Write once, then read what was written and write it again: the same text. `exact` also
// asks that the first write gives back the original text.
void checkRoundTrip(const std::string &text, bool exact) {
    const std::string first = readAndWrite(text);
    if (exact) {
        EXPECT_EQ(first, text);
    }
    EXPECT_EQ(readAndWrite(first), first);
}

// Runs ordo-asm on `arch` in a fresh directory and returns the description it wrote.
std::string ordoAsm(const std::string &arch) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.path() / "cpu.tr", arch);
    const auto run = testing_support::runProgram(ORDO_ASM, {"-i", "cpu.tr"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return readFile(dir.path() / "cpu.des");
}

TEST(ZorpDescriptionWriter, WhatOrdoAsmWritesIsWrittenBackAsWritten) {
    const std::string mini = readFile(MINI_TR);
    // A first instruction type that no instruction uses leaves a comma before the first type
    // written.
    std::string unusedFirstType = mini;
    const std::string firstType = "        \"R\" {";
    unusedFirstType.insert(unusedFirstType.find(firstType),
                           "        \"U\" {\n"
                           "          OP-code { name { \"op\" } , width { \"31\" , \"0\" } , "
                           "addr_mode { none , none , none , none } }\n"
                           "        } ,\n");
    const struct {
        const char *name;
        std::string arch;
        const char *shows;
    } cases[] = {
        {"risc5", readFile(RISC5_TR), "\"RIwDisp\" {\n"},
        {"two register classes, Reserved and RIwDisp fields", mini, "  },\n  \"FR\" {\n"},
        {"unused first instruction type", unusedFirstType, "  type {\n,\n    \"R\" {"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = ordoAsm(c.arch);
        ASSERT_NE(written.find(c.shows), std::string::npos) << written;
        checkRoundTrip(written, true);
    }
}

TEST(ZorpDescriptionWriter, FixturesReachAFixedPoint) {
    const struct {
        const char *fixture;
        bool exact; // written by ordo-asm
    } cases[] = {{"risc5.des", true}, {"tiny.des", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        checkRoundTrip(readFile(asmtest::fixture(c.fixture)), c.exact);
    }
}

// Forms the reader accepts and ordo-asm never writes keep their content: several type
// references and operand-type names, empty tables and lists, extra components, empty names,
// leading commas and comments.
TEST(ZorpDescriptionWriter, FormsOrdoAsmNeverWritesKeepTheirContent) {
    const std::string text =
        "// head\r\n/* block */ // after a block\n"
        "Resource_tbl {,\"E\" {},\"GR\" {,{\"r0\",\"0\"}}}\n"
        "Instruction_type { type {\n"
        "\"T\" {width{\"7\",\"0\"},otype{,\"A\" {,\"Indirect\" {},"
        "\"RDirect\" {\"Resource\"{\"rd\",\"GR\"},\"Scale\"{\"\",\"\"}},"
        "\"RIwIndex\" {\"Resource\"{\"rd\",\"GR\"},\"Resource\"{\"rs\",\"\"}}},"
        "\"B\" {}}},\"U\" {width{\"0\",\"0\"},otype{}}}}\n"
        "Instruction {,\"x\" {type{\"T\"{otype{\"A\",\"B\"}},\"U\"{otype{\"B\"}}},"
        "\"Reserved\" {\"w\"{\"00\"},width{\"7\",\"6\"}},"
        "\"Operand\" {\"binary\"{\"0101\"},width{\"5\",\"2\"}},"
        "\"OP-code\" {\"name\"{\"11\"},width{\"1\",\"0\"}}}}";
    const std::string expected = R"(// head
// after a block
Resource_tbl {
  "E" {
  },
  "GR" {
    {"r0","0"}
  }
}

Instruction_type {
  type {
    "T" {
      width{"7","0"},
      otype {
        "A" {
          "Indirect" {},
          "RDirect" {"Resource"{"rd","GR"},"Scale"{"",""}},
          "RIwIndex" {
            "Resource"{"rd","GR"},
            "Resource"{"rs",""}}
        },
        "B" {

        }
      }
    },
    "U" {
      width{"0","0"},
      otype {

      }
    }
  }
}

Instruction {
  "x" {
    type{"T"{otype{"A","B"}},"U"{otype{"B"}}},
    "Reserved" {"w"{"00"},width{"7","6"}},
    "Operand" {"binary"{"0101"},width{"5","2"}},
    "OP-code" {"name"{"11"},width{"1","0"}}
  }
}

)";
    EXPECT_EQ(readAndWrite(text), expected);
    checkRoundTrip(expected, true);
}

} // namespace
