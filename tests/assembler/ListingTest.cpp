// The listing: source rows with locations and codes, the cross reference and the sections.
#include "tests/assembler/AssemblerRunner.h"
#include "tests/support/ProcessorTimeLimit.h"

#include <gtest/gtest.h>

namespace {

using asmtest::assemble;
using asmtest::sourceRows;

// Forward and backward branches, a displacement written after its register in the source but
// first in the description, .equiv redefinition, .org padding, a 64-bit instruction, data
// words, fixed-point constants, a third section and statements after .end.
const char *const kProgram = "; program\n"
                             "start:  add %r3, %r1\n"
                             "\n"
                             "fwd:    br ahead\n"
                             "        nop\n"
                             "ahead:  br fwd\n"
                             "        ld %r1, (%r2+4)\n"
                             "        .equiv k, 1\n"
                             "        .equiv k, 2\n"
                             "        .org 0x20\n"
                             "        jmp *start\n"
                             "msg:    .asciz \"ab\"\n"
                             "        .data.8 1+2|4\n"
                             "        .data.8 -(-1)\n"
                             "        .fixed 0.5\n"
                             "        .fixed -0.5\n"
                             "        .float 3\n"
                             "        .section .bss, Data\n"
                             "        .data.16 k\n"
                             "        .end\n"
                             "        nop\n";

// The locations, the symbol values and the section sizes are hexadecimal: .text ends at 0x31 plus
// the four bytes of .float, so its size is 35, or 53 bytes. A code longer than four bytes
// continues on rows with an empty line number, as the twelve padding bytes from 0x14 to 0x20 do. A
// branch holds its distance from its own address: "br ahead" at 4 holds 0xc - 4 = 8, and "br fwd"
// at 0xc holds 4 - 0xc = -8, or fff8. The .bss section counts from 0 again.
const char *const kListing = "****** Source Program List ******\n"
                             "LineNo\tLC\tCode\t\tSource Program \n"
                             "1\t\t\t; program\n"
                             "2\t0000\t08610000\tstart:  add %r3, %r1\n"
                             "3\t\t\t\n"
                             "4\t0004\t10000008\tfwd:    br ahead\n"
                             "5\t0008\t00000000\t        nop\n"
                             "6\t000c\t1000fff8\tahead:  br fwd\n"
                             "7\t0010\t8c220004\t        ld %r1, (%r2+4)\n"
                             "8\t\t\t        .equiv k, 1\n"
                             "9\t\t\t        .equiv k, 2\n"
                             "10\t0014\t00000000\t        .org 0x20\n"
                             "\t0018\t00000000\n"
                             "\t001c\t00000000\n"
                             "11\t0020\t00000007\t        jmp *start\n"
                             "\t0024\t00000000\n"
                             "12\t0028\t616200\tmsg:    .asciz \"ab\"\n"
                             "13\t002b\t07\t        .data.8 1+2|4\n"
                             "14\t002c\t01\t        .data.8 -(-1)\n"
                             "15\t002d\t4000\t        .fixed 0.5\n"
                             "16\t002f\tc000\t        .fixed -0.5\n"
                             "17\t0031\t00000003\t        .float 3\n"
                             "18\t\t\t        .section .bss, Data\n"
                             "19\t0000\t0002\t        .data.16 k\n"
                             "20\t\t\t        .end\n"
                             "21\t\t\t        nop\n"
                             "\n"
                             "\n"
                             "******** Cross Reference List ********\n"
                             "Defined Symbol\n"
                             "name   \tsection\tlc     \tattr   \tvalue  \tlineno \n"
                             "fwd\t.text\t0004\tLabel\t4\t4 \n"
                             "k\t.text\t0014\tEquiv\t2\t8 9 \n"
                             "start\t.text\t0000\tLabel\t0\t2 \n"
                             "msg\t.text\t0028\tLabel\t28\t12 \n"
                             "ahead\t.text\t000c\tLabel\tc\t6 \n"
                             "\n"
                             "\n"
                             "Undefined Symbol\n"
                             "name   \tsection\tlc     \tattr   \tvalue  \tlineno \n"
                             "\n"
                             "\n"
                             "Multiple Defined Symbol\n"
                             "name   \tsection\tlc     \tattr   \tvalue  \tlineno \n"
                             "\n"
                             "\n"
                             "******* Section Data List ******* \n"
                             "Sec\tAttr\t\tSize\n"
                             ".text \tWritable \t35 \n"
                             "addr_space : 16 \n"
                             "addressing : Byte \n"
                             "bitwidth per byte : 8 \n"
                             "word alignment : 4 \n"
                             ".data \tData\t\t0 \n"
                             "addr_space : 16 \n"
                             "addressing : Byte \n"
                             "bitwidth per byte : 8 \n"
                             "word alignment : 4 \n"
                             ".bss \tData\t\t2 \n"
                             "addr_space : 16 \n"
                             "addressing : Byte \n"
                             "bitwidth per byte : 8 \n"
                             "word alignment : 4 \n";

// Compares the whole text, so column padding, trailing blanks and the order of the symbols are
// part of the expectation; the symbols stand in neither source nor alphabetical order. Inserting a
// line into the program shifts the line numbers in the source rows, in the cross reference and in
// the warning, and a line that emits bytes also moves the later locations and the section size.
TEST(ZorpListing, WholeListingOfAProgram) {
    const asmtest::AsmRun run = assemble("tiny.des", kProgram);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kListing);
    EXPECT_EQ(run.err, "Warning:prog.s:21: statement after .end is ignored\n");
}

// One program and the source rows it must list.
struct RowsCase {
    const char *name;
    std::string source;
    // More command-line words for the run, such as "-endian", "Little"; an empty list adds none.
    std::vector<std::string> extra;
    // One element for each piece of the listing that ends in LF. A continuation row starts with a
    // tab, because its line number is empty. A CR from the source stays inside its element, so two
    // source lines parted by a lone CR share one element.
    std::vector<std::string> rows;
};

// Each case looks at source rows alone, which keeps it independent of the cross reference and the
// section list. The redefinition check at the end needs the cross reference, so it searches the
// full output instead.
TEST(ZorpListing, SourceRows) {
    const std::string longLine = "; " + std::string(600, 'x');
    // NUL bytes in comments, one with a byte of 0x80 beside it.
    const std::string nulLine = std::string(".ascii \"ab\" ; ") + '\0' + "\x80";
    // The constructor taking a count is what puts 200000 real NUL bytes in the string. The size
    // matters for the time limit below: work that grew with the square of the length would show
    // here.
    const std::string nulComment = "; " + std::string(200000, '\0');
    std::string manyEquiv;
    std::string manyLines;
    // Each .equiv takes one line, so i is both the value given and the line number. The numbers
    // are gathered in the form the lineno column has, each followed by a blank.
    for (int i = 1; i <= 150; ++i) {
        manyEquiv += ".equiv k, " + std::to_string(i) + "\n";
        manyLines += std::to_string(i) + " ";
    }
    // Little endian reverses a 64-bit instruction as one unit: 00000007 00000000 becomes 00000000
    // 07000000, so the 07 moves to the second row; .ascii bytes keep their order. In the padding
    // case, .org 9 at location 3 adds six bytes, listed as four and then two. An .align row shows
    // no code even where it moves the location, here from 2 to 4. The row of an empty .ascii still
    // has its location, while an empty .asciz lists its closing zero byte.
    const RowsCase cases[] = {
        {"little endian reverses instruction and data bytes",
         "z: jmp *z\n.data.16 0x1234\n.ascii \"ab\"\n",
         {"-endian", "Little"},
         {"1\t0000\t00000000\tz: jmp *z", "\t0004\t07000000", "2\t0008\t3412\t.data.16 0x1234",
          "3\t000a\t6162\t.ascii \"ab\""}},
        {"the .endian directive selects little endian",
         ".endian Little\nadd %r3, %r1\n",
         {},
         {"1\t\t\t.endian Little", "2\t0000\t00006108\tadd %r3, %r1"}},
        {"word addressing advances one per word",
         ".addressing Word\nnop\n.data.8 1\nnop\n",
         {},
         {"1\t\t\t.addressing Word", "2\t0000\t00000000\tnop", "3\t0001\t01\t.data.8 1",
          "4\t0001\t00000000\tnop"}},
        {"long lines are listed whole",
         longLine + "\nnop\n",
         {},
         {"1\t\t\t" + longLine, "2\t0000\t00000000\tnop"}},
        {"lines ending in CR LF count once",
         "nop\r\nnop\r\n",
         {},
         {"1\t0000\t00000000\tnop\r", "2\t0004\t00000000\tnop\r"}},
        {"lines end at CR, LF or CR LF, mixed",
         "nop\rnop\n\r\nnop\r\n\rnop\n",
         {},
         {"1\t0000\t00000000\tnop\r2\t0004\t00000000\tnop", "3\t\t\t\r", "4\t0008\t00000000\tnop\r",
          "5\t\t\t\r6\t000c\t00000000\tnop"}},
        {"NUL bytes are comment text like any other byte",
         nulLine + "\n.data.8 1\n" + nulComment + "\nnop\n",
         {},
         {"1\t0000\t6162\t" + nulLine, "2\t0002\t01\t.data.8 1", "3\t\t\t" + nulComment,
          "4\t0003\t00000000\tnop"}},
        {"an empty string lists no code",
         ".ascii \"\"\n.asciz \"\"\n",
         {},
         {"1\t0000\t\t.ascii \"\"", "2\t0000\t00\t.asciz \"\""}},
        {"padding lists a pair of zeros for each byte it adds",
         ".data.8 1\n.org 2\n.data.8 2\n.org 9\n",
         {},
         {"1\t0000\t01\t.data.8 1", "2\t0001\t00\t.org 2", "3\t0002\t02\t.data.8 2",
          "4\t0003\t00000000\t.org 9", "\t0007\t0000"}},
        {"space, align and a wide data item",
         ".space 2\n.align 4\n.data.40 0x89\n",
         {},
         {"1\t0000\t0000\t.space 2", "2\t\t\t.align 4", "3\t0004\t00000000\t.data.40 0x89",
          "\t0008\t89"}},
    };
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Its NUL bytes are scanned in linear time, far within the bound.
        const testing_support::ProcessorTimeLimit limit(testing_support::kLinearScanSeconds);
        const asmtest::AsmRun run = assemble("tiny.des", c.source, c.extra);
        // A failed run ends the whole test here, since its rows would mean nothing; the cases
        // after it are then not tried.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(sourceRows(run.out), c.rows);
    }
    const asmtest::AsmRun equiv = assemble("tiny.des", manyEquiv);
    // The last definition wins: 150 is listed as hexadecimal 96. All 150 line numbers must stand
    // in one row, so a list that is cut or wrapped fails. The location stays 0000 because .equiv
    // emits nothing.
    EXPECT_NE(equiv.out.find("k\t.text\t0000\tEquiv\t96\t" + manyLines + "\n"), std::string::npos);
}

// The first debug run uses a program of one empty line, so that the dumps show the description's
// tables and the empty form of each section; the second has operands and expressions to print.
TEST(ZorpListing, DebugDumpsOnlyWhenAsked) {
    const asmtest::AsmRun plain = assemble("tiny.des", "\n");
    EXPECT_EQ(plain.out.find("--------- Section"), std::string::npos);
    const asmtest::AsmRun debug = assemble("tiny.des", "\n", {"-debug"});
    ASSERT_EQ(debug.status, 0) << debug.err;
    EXPECT_NE(debug.out.find("Outputfile : not specified \nAssemblelist : standard output \n"
                             "Endian : Big \nResource table \ntable name : GR \n"
                             " \"r0\" , \"00000\" \n"),
              std::string::npos);
    // These fields explain the code of "add %r3, %r1" in the listing above: 000010 in bits 31 to
    // 26, rd = 3 in 25 to 21 and rs = 1 in 20 to 16 give 08610000. The dump names rs before rd,
    // which is not their order in the word.
    EXPECT_NE(debug.out.find("insn name : add \ninsn type : T32 \noperand type : RR \n"
                             "Instruction Field \nOpecode \n"
                             "value : 000010 \thigh  : 31 \tlow   : 26 \nOperand \n"
                             "value : rs \thigh  : 20 \tlow   : 16 \n"
                             "value : rd \thigh  : 25 \tlow   : 21 \n"),
              std::string::npos);
    // Both .text and .data are dumped although the program selects no section and has no
    // statement.
    EXPECT_NE(debug.out.find("--------- Source statement ---------- \nSection : .text \n"
                             "Section : .data \n-------- Defined Symbol -------- \n"),
              std::string::npos);
    EXPECT_NE(debug.out.find("------- Dumplist ------- \nSection : .text \n--begin-- \n"
                             "--end-- \nSection : .data \n--begin-- \n--end-- \n"),
              std::string::npos);

    const asmtest::AsmRun operands =
        assemble("tiny.des", "x: ld %r1, (%r2+x-1)\n.data.8 ~x\n", {"-debug"});
    // The displacement x-1 is dumped as a tree with "-" at its root. An operator node prints value
    // 0 and an empty symbol name before its operator, then its left side.
    EXPECT_NE(operands.out.find("mnemonic : ld \n------- Addressing mode -------- \nRDirect \n"
                                "Resource : r1\n------- Addressing mode -------- \nRIwDisp_Up \n"
                                "Resource : r2\nExpression \nvalue : 0 \nsymbol name :  \n"
                                "operator    : - \nleft_expression \nExpression \n"),
              std::string::npos)
        << operands.out;
    // A unary operator has its operand on the right: the left side of ~x prints as a bare heading,
    // and x follows under right_expression.
    EXPECT_NE(operands.out.find("operator    : ~ \nleft_expression \nExpression \n"
                                "right_expression \nExpression \nvalue : 0 \n"
                                "symbol name : x \n"),
              std::string::npos);
    // The dump gives location and code in binary. The label x is at 0, so x-1 is -1 and fills the
    // low 16 bits with ones, after the opcode 100011, register 1 and register 2.
    EXPECT_NE(operands.out.find("1 :  0000000000000000  10001100001000101111111111111111\n"),
              std::string::npos);
}

} // namespace
