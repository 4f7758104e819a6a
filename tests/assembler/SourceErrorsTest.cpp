// Faults in assembly sources: each stops the run with its message and status, or warns and
// goes on.
#include "tests/assembler/AssemblerRunner.h"
#include "tests/support/ProcessorTimeLimit.h"

#include "common/tool_error.h"

#include <gtest/gtest.h>

namespace {

using asmtest::assemble;

struct SourceCase {
    std::string source;
    int status;
    std::string err; // "S" stands for prog.s, "D" for the description's path
};

// Every byte of 0x80 to 0xff once.
std::string highBytes() {
    std::string bytes;
    for (int byte = 0x80; byte <= 0xff; ++byte)
        bytes += char(byte);
    return bytes;
}

std::string expand(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "S:") == 0 && (i == 0 || text[i - 1] == '\n' || text[i - 1] == ':'))
            out += "prog.s";
        else if (text.compare(i, 2, "D:") == 0 && (i == 0 || text[i - 1] == '\n'))
            out += asmtest::fixture("tiny.des");
        else {
            out += text[i];
            continue;
        }
        out += ':';
        ++i;
    }
    return out;
}

TEST(ZorpSource, FaultsStopWithTheirMessage) {
    const SourceCase cases[] = {
        // Syntax: bare numbers are no operands, directives without labels, lines need an end.
        {"add %r1, 5\n", 255,
         "S:1: syntax error, unexpected NEWLINE, expecting '(' or '-' or '+' at \n\n"},
        {"lab: .org 16\n", 255, "S:1: syntax error, unexpected DOT_org at .org\n"},
        {"nop", 255, "S:1: syntax error, unexpected $end, expecting NEWLINE at nop\n"},
        {"", 255, "S:1: syntax error, unexpected $end at \n"},
        {".data.8 - -1\n", 255,
         "S:1: syntax error, unexpected '-', expecting INTEGER or LOCATION_COUNTER or SYMBOL or "
         "'(' at -\n"},
        {"nop\r\nnop\r\nlab: .org 16\r\n", 255, "S:3: syntax error, unexpected DOT_org at .org\n"},
        // An unterminated string takes its line end; later lines keep their numbers.
        {".ascii \"abc\n\nfoo %r1\n", 255, "S:3 foo is not a valid insn or directive.\n"},
        {".globl x\n", 255, "S:1 .globl is not a valid insn or directive.\n"},
        {"add %r1, %r9\n", 255, "S:1 add is not a valid insn or directive.\n"},
        // A register of another table, after or before the operand's: not one the operand takes.
        {"add %r1, %c0\n", 255, "S:1 add is not a valid insn or directive.\n"},
        {"mtc %r1\n", 255, "S:1 mtc is not a valid insn or directive.\n"},
        {"mtc %c0\n", 255,
         "D:106: In definition of mtc, width specification is not consistent with resource "
         "table definition.\n"},
        // Symbols: defined twice, never defined.
        {"x: nop\nnop\nx: nop\n", 255, "S:3: symbol x is already defined on line 1\n"},
        {".equ x, 1\nx: nop\n", 255, "S:2: symbol x is already defined on line 1\n"},
        {"x: nop\n.equiv x, 2\n", 255, "S:2: symbol x is already defined on line 1\n"},
        {"nop\nbr nowhere\n", 255, "S:2: undefined symbol nowhere\n"},
        {".data.16 missing + 1\n", 255, "S:1: undefined symbol missing\n"},
        // Values: fields and data items refuse what they cannot hold.
        {"li %r1, $70000\n", 255, "S:1: value 70000 of field disp does not fit in 16 bits\n"},
        {"li %r1, $-32769\n", 255, "S:1: value -32769 of field disp does not fit in 16 bits\n"},
        {".data.8 300\n", 255, "S:1: value 300 of data item does not fit in 8 bits\n"},
        {".data.8 0x100000000\n", 255, "S:1: number 0x100000000 does not fit in 32 bits\n"},
        {".data.32 0xffffffff * 2\n", 255, "S:1: expression overflows 32 bits\n"},
        {".data.32 -0x80000000 - 1\n", 255, "S:1: expression overflows 32 bits\n"},
        {"nop\n.data.8 1/0\n", 255, "S:2: division by zero\n"},
        {".data.8 1%(2-2)\n", 255, "S:1: division by zero\n"},
        {".fixed 1.5\n", 255,
         "S:1: fixed-point constant 1.5 does not fit: its integer part must be 0\n"},
        // Sections and directives.
        {".bits_per_byte 0\n", 255, "S:1: .bits_per_byte : a byte must hold at least one bit\n"},
        {".word_alignment 0\n", 255, "S:1: .word_alignment : a word must hold at least one byte\n"},
        {".space 0xffffffff\n.space 2\n", 255, "S:2: location counter overflows 32 bits\n"},
        {".section .x, Foo\n", 255, "S:1:.section : Unknown section attribute Foo\n"},
        {".addressing Bit\n", 255, "S:1:.addressing : Unknown addressing Bit\n"},
        {".endian big\n", 255, "S:1:.endian : Unknown endian big\n"},
        {".float_spec 0:1:8:23\n", 1, ".float_spec: bad specification 0:1:8:23\n"},
        {".fixed_spec 16:70,16:15\n", 1, ".fixed_spec: bad specification 16:70,16:15\n"},
        // A byte that no token takes is refused at its line, never echoed or skipped.
        {std::string("nop\nnop \0\nnop\n", 14), 255,
         "S:2: syntax error, unexpected character 0x00\n"},
        {std::string("nop ; \0\x80\nnop \0\n", 15), 255,
         "S:2: syntax error, unexpected character 0x00\n"},
        // Beside every byte of 0x80 to 0xff, a NUL is still told from each of them.
        {"nop ; " + highBytes() + std::string(80000, '\0') + "\nnop \x80\n", 255,
         "S:2: syntax error, unexpected character 0x80\n"},
        {"nop ; " + highBytes() + "\nnop " + std::string(1, '\0') + "\n", 255,
         "S:2: syntax error, unexpected character 0x00\n"},
        {"nop\n\nx: nop # note\n", 255, "S:3: syntax error, unexpected character '#'\n"},
        {"nop\x01\n", 255, "S:1: syntax error, unexpected character 0x01\n"},
        {".ascii \"abc\n\x7f\n", 255, "S:2: syntax error, unexpected character 0x7f\n"},
        // A huge token is quoted only in part.
        {"br " + std::string(100000, 'a') + "\n", 255,
         "S:1: undefined symbol " + orvane::excerpt(std::string(100000, 'a')) + "\n"},
    };
    for (const SourceCase &c : cases) {
        SCOPED_TRACE(c.source);
        // Its NUL bytes are scanned in linear time, far within the bound.
        const testing_support::ProcessorTimeLimit limit(testing_support::kLinearScanSeconds);
        const asmtest::AsmRun run = assemble("tiny.des", c.source);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, expand(c.err));
        EXPECT_EQ(run.notices, "");
    }
}

TEST(ZorpSource, WarningsLetTheRunGoOn) {
    const SourceCase cases[] = {
        {".end\nnop\nx: .data.8 1\n\n", 0,
         "Warning:S:2: statement after .end is ignored\n"
         "Warning:S:3: statement after .end is ignored\n"},
        {".addr_space 8\n.org 0x101\n", 0,
         "Warning:S:2: .org: specified address is larger than the adress space limit 2^8.\n"
         "warning : base_integer(3) > width(2)\n"},
        {".org 0x30000\n", 0,
         "Warning:S:1: .org: specified address is larger than the adress space limit 2^16.\n"
         "Warning:S:1: .org: Specified address gap is too large. Disable emitting paddig "
         "zeros.\n"},
        {".addr_space 40\n", 0,
         "Warning:S:1:.addr_space: Specified address space is too large 40\n"},
        {".ufixed -0.5\n", 0,
         "Warning: minus sign specified for unsigned fixed constant. Ignore it\n"},
        {".float_spec 32:1:8:23\n.float_spec 32:1:8:23\n", 0,
         "Warning+: .dot_float_spec is already used, ignore it.\n"},
        {".fixed_spec 16:15,16:15\n.fixed_spec 16:15,16:15\n.long_fixed_spec 32:31,32:31\n", 0,
         "Warning: .fixed_spec is already used, ignore it.\n"},
    };
    for (const SourceCase &c : cases) {
        SCOPED_TRACE(c.source);
        const asmtest::AsmRun run = assemble("tiny.des", c.source);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, expand(c.err));
    }
}

} // namespace
