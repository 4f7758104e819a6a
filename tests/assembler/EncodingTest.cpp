// The risc5 words: what zorp lists for the bundled processor's instructions equals what
// llvm-mc gives for the same MIPS I instructions; a value split over several fields.
#include "tests/assembler/AssemblerRunner.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Each risc5 line (at address 4 * its index) with the MIPS line that must give the same word.
// Branch and jump targets are written as numbers on the MIPS side.
struct Pair {
    const char *risc5;
    const char *mips;
};

const Pair kPairs[] = {
    {"start: ADD %r3, %r1, %r2", "add $3, $1, $2"},
    {"SUB %r31, %r30, %r29", "sub $31, $30, $29"},
    {"AND %r4, %r5, %r6", "and $4, $5, $6"},
    {"OR %r7, %r8, %r9", "or $7, $8, $9"},
    {"SLT %r10, %r11, %r12", "slt $10, $11, $12"},
    {"ADDI %r2, %r1, $-5", "addi $2, $1, -5"},
    {"ADDI %r2, %r0, $0x7fff", "addi $2, $0, 32767"},
    {"LW %r4, 8(%r1)", "lw $4, 8($1)"},
    {"LW %r4, -32768(%r1)", "lw $4, -32768($1)"},
    {"SW %r4, -4(%r29)", "sw $4, -4($29)"},
    {"back: BEQ %r1, %r2, $(back - . - 4) / 4", "beq $1, $2, -4"},
    {"BEQ %r3, %r3, $(ahead - . - 4) / 4", "beq $3, $3, 4"},
    {"ADD %r0, %r0, %r0", "add $0, $0, $0"},
    {"ahead: J $start / 4", "j 0"},
    {"J $ahead / 4", "j 52"},
    {"MTSR %r7", "mthi $7"},
};

#ifdef LLVM_MC
std::string runLlvmMc(const std::string &input) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.path() / "in.s", input);
    const std::string command = std::string("'" LLVM_MC "' --triple=mips -show-encoding ") +
                                (dir.path() / "in.s").string() + " 2>&1";
    std::string out;
    if (std::FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}
#endif

TEST(ZorpEncoding, Risc5WordsEqualLlvmMc) {
#ifndef LLVM_MC
    GTEST_SKIP() << "llvm-mc was not found when the build was configured";
#else
    std::string source;
    std::string mips = ".set noreorder\n";
    for (const Pair &p : kPairs) {
        source += std::string(p.risc5) + "\n";
        mips += std::string(p.mips) + "\n";
    }
    const asmtest::AsmRun run = asmtest::assemble("risc5.des", source);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> words;
    for (const std::string &row : asmtest::sourceRows(run.out))
        words.push_back(row.substr(row.find('\t', row.find('\t') + 1) + 1, 8));

    const std::string reference = runLlvmMc(mips);
    // "encoding: [0x00,0x22,0x18,0x20]" gives 00221820.
    std::vector<std::string> expected;
    const std::string mark = "encoding: [";
    for (std::size_t at = reference.find(mark); at != std::string::npos;
         at = reference.find(mark, at + 1)) {
        const std::string bytes = reference.substr(at + mark.size(), 19);
        expected.push_back(bytes.substr(2, 2) + bytes.substr(7, 2) + bytes.substr(12, 2) +
                           bytes.substr(17, 2));
    }
    ASSERT_EQ(expected.size(), std::size(kPairs)) << reference;
    EXPECT_EQ(words, expected);
#endif
}

// The description that ordo-asm writes from the architecture file gives the same words as the
// hand-written fixture.
TEST(ZorpEncoding, WrittenDescriptionGivesTheSameWords) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.path() / "risc5.tr", testing_support::readFile(RISC5_TR));
    const auto written = testing_support::runProgram(ORDO_ASM, {"-i", "risc5.tr"}, dir.path());
    ASSERT_EQ(written.status, 0) << written.err;
    std::string source;
    for (const Pair &p : kPairs)
        source += std::string(p.risc5) + "\n";
    const asmtest::AsmRun fixture = asmtest::assemble("risc5.des", source);
    const asmtest::AsmRun generated =
        asmtest::assemble((dir.path() / "risc5.des").string(), source);
    ASSERT_EQ(generated.status, 0) << generated.err;
    EXPECT_EQ(asmtest::sourceRows(generated.out), asmtest::sourceRows(fixture.out));
}

// The fields of "st": an operand value in hi [15:12] and lo [3:0], rd [5:4] where the mode has
// a base register.
const char *const kValueFields = R"(    "Operand" {"name"{"hi"},width{"15","12"}},
    "OP-code" {"binary"{"000000"},width{"11","6"}},
    "Operand" {"name"{"rd"},width{"5","4"}},
    "Operand" {"name"{"lo"},width{"3","0"}})";

// For a scaled index: the scale in sh [15:14] and sl [3:0], the base rb [13:12], the index
// rx [9:8] and, where the mode has one, the displacement d [7:4].
const char *const kScaledIndexFields = R"(    "Operand" {"name"{"sh"},width{"15","14"}},
    "Operand" {"name"{"rb"},width{"13","12"}},
    "OP-code" {"binary"{"01"},width{"11","10"}},
    "Operand" {"name"{"rx"},width{"9","8"}},
    "Operand" {"name"{"d"},width{"7","4"}},
    "Operand" {"name"{"sl"},width{"3","0"}})";

// A 16-bit instruction "st" of the given mode and fields: each field of a value holds its
// slice, the first the most significant bits, and the value must fit their joined width.
std::string splitDescription(const std::string &mode, const char *fields) {
    return R"(Resource_tbl {
  "GR" {
    {"r0","00"},
    {"r1","01"}
  }
}
Instruction_type {
  type {
    "T" {
      width{"15","0"},
      otype {
        "S" {
          )" +
           mode + R"(
        }
      }
    }
  }
}
Instruction {
  "st" {
    type{"T"{otype{"S"}}},
)" + fields +
           R"(
  }
}
)";
}

TEST(ZorpEncoding, ValueSplitOverFieldsFillsEachWithItsSlice) {
    const std::string immediate = R"("Immediate_data" {"Immediate"{"hi",""},"Immediate"{"lo",""}})";
    const std::string displacement =
        R"("RIwDisp" {"Displacement"{"hi",""},"Resource"{"rd","GR"},"Displacement"{"lo",""}})";
    const std::string displacementUp =
        R"("RIwDisp_Up" {"Displacement"{"hi",""},"Resource"{"rd","GR"},"Displacement"{"lo",""}})";
    // Taken by position: the operand's one part is an Immediate.
    const std::string indirect = R"("Indirect" {"Displacement"{"hi",""},"Displacement"{"lo",""}})";
    // A scale beside the index registers and around a displacement, each from its own part.
    const std::string scaled =
        R"("RIwScaledIndex" {"Resource"{"rb","GR"},"Resource"{"rx","GR"},"Scale"{"sh",""},)"
        R"("Scale"{"sl",""}})";
    const std::string dispScaled =
        R"("RIwDispScaledIndex" {"Resource"{"rb","GR"},"Resource"{"rx","GR"},"Scale"{"sh",""},)"
        R"("Displacement"{"d",""},"Scale"{"sl",""}})";
    const struct {
        const std::string &mode;
        const char *source;
        const char *result; // the code, or the message
        const char *fields = kValueFields;
    } cases[] = {
        {immediate, "st $0x12\n", "1002"},
        {immediate, "st $-2\n", "f00e"},
        {immediate, "st $0xff\n", "f00f"},
        {immediate, "st $-128\n", "8000"},
        {immediate, "st $0x100\n", "prog.s:1: value 256 of fields hi, lo does not fit in 8 bits\n"},
        {immediate, "st $-129\n", "prog.s:1: value -129 of fields hi, lo does not fit in 8 bits\n"},
        {displacement, "st -2(%r1)\n", "f01e"},
        {displacementUp, "st (%r1+0x12)\n", "1012"},
        {indirect, "st (0x34)\n", "3004"},
        {scaled, "st (%r1,%r0,0x25)\n", "9405", kScaledIndexFields},
        {dispScaled, "st 3(%r1,%r0,0x25)\n", "9435", kScaledIndexFields},
        {dispScaled, "st -1(%r0,%r1,-2)\n", "c5fe", kScaledIndexFields},
        {dispScaled, "st 0(%r0,%r0,64)\n",
         "prog.s:1: value 64 of fields sh, sl does not fit in 6 bits\n", kScaledIndexFields},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " with " + c.mode);
        const asmtest::AsmRun run =
            asmtest::assemble("", c.source, {}, splitDescription(c.mode, c.fields));
        if (run.status != 0) {
            EXPECT_EQ(run.status, 255);
            EXPECT_EQ(run.err, c.result);
            continue;
        }
        const std::vector<std::string> rows = asmtest::sourceRows(run.out);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0] + "\n", std::string("1\t0000\t") + c.result + "\t" + c.source);
    }
}

} // namespace
