// The description reader: malformed descriptions give their messages and status 255; the
// lexical and list forms the format allows are read.
#include "tests/assembler/AssemblerRunner.h"
#include "tests/support/ProcessorTimeLimit.h"

#include "assembler/desc/DescReader.h"
#include "common/tool_error.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using asmtest::assemble;

// A valid description; each case below edits one piece of it. Line 13 holds the mode, line
// 22 the OP-code field.
const char *const kBase = R"(Resource_tbl {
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
        "RR" {
          "RDirect" {"Resource"{"rd","GR"}}
        }
      }
    }
  }
}
Instruction {
  "mv" {
    type{"T"{otype{"RR"}}},
    "OP-code" {"binary"{"00000000000000"},width{"15","2"}},
    "Operand" {"name"{"rd"},width{"1","0"}}
  }
}
)";

// The mv entry of kBase on a single line, for cases that need a second one. It has no closing
// comma, so the caller adds one, and no line break, so putting it into a description does not
// shift the lines after it.
const char *const kMv =
    R"("mv" {type{"T"{otype{"RR"}}},"OP-code" {"binary"{"00000000000000"},width{"15","2"}},)"
    R"("Operand" {"name"{"rd"},width{"1","0"}}})";

// Every byte of 0x80 to 0xff once.
std::string highBytes() {
    std::string bytes;
    // The counter is an int because a char type could not pass 0xff, and the loop would never end.
    for (int byte = 0x80; byte <= 0xff; ++byte)
        bytes += char(byte);
    return bytes;
}

// Replaces the first occurrence of a piece of kBase. It starts from a fresh kBase each time, so a
// second change has to be made on the returned text. If the piece is not found, the running test
// is marked as failed and the unedited description comes back.
std::string edited(const std::string &from, const std::string &to) {
    std::string text = kBase;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct DescCase {
    const char *name;
    // A std::string, since some cases hold NUL bytes, at which a plain C string would end.
    std::string description;
    std::string err; // "D" stands for the description's path
};

// Each case assembles one valid instruction with a faulty description and compares the whole error
// text, so an additional message fails the case as much as a wrong one.
TEST(ZorpDescription, MalformedDescriptionsStopWithTheirMessage) {
    const std::string mode = R"("RDirect" {"Resource"{"rd","GR"}})";
    const DescCase cases[] = {
        {"two leading commas", edited("Instruction {", "Instruction {,,"), "D:19: syntax error.\n"},
        {"leading comma before type references", edited("type{\"T\"", "type{,\"T\""),
         "D:21: syntax error.\n"},
        {"empty mode name", edited(mode, R"("" {"Resource"{"rd","GR"}})"), "D:13: syntax error.\n"},
        {"keyword as a name", edited("\"mv\"", "\"type\""), "D:20: syntax error.\n"},
        {"digits then letters in a name", edited("\"mv\"", "\"1mv\""), "D:20: syntax error.\n"},
        {"resource section only", std::string(kBase).substr(0, std::string(kBase).find("Instr")),
         "D:7: no insn_type_decl and insn_decl.\n"},
        {"no instruction section",
         std::string(kBase).substr(0, std::string(kBase).find("Instruction {")),
         "D:19: no insn_decl.\n"},
        {"garbage after the types", edited("Instruction {", "X {"), "D:19: syntax error.\n"},
        {"end of file in a comment", edited("Instruction {", "/* open"), "D:26: EOF in comment.\n"},
        {"type width reversed", edited(R"(width{"15","0"})", R"(width{"0","15"})"),
         "D:16: Invalid width specification.\n"},
        {"field width reversed", edited(R"(width{"1","0"})", R"(width{"0","1"})"),
         "D:23: Invalid width specification.\n"},
        {"unknown mode", edited(mode, R"("Direct" {"Resource"{"rd","GR"}})"),
         "D:13: conv_amode_to_enum : Unknown addressing_mode_name Direct.\n"},
        {"RDirect without components", edited(mode, R"("RDirect" {})"),
         "D:13: RDirect mode requires Resource as component.\n"},
        {"RIwDisp with one component", edited(mode, R"("RIwDisp" {"Resource"{"rd","GR"}})"),
         "D:13: RIwDisp mode requires two components, but only one in the definition..\n"},
        {"RIwIndex with a displacement",
         edited(mode, R"("RIwIndex" {"Resource"{"rd","GR"},"Displacement"{"rd",""}})"),
         "D:13: RIwIndex mode requires Resource and Resource as components.\n"},
        {"Immediate_data with a symbol", edited(mode, R"("Immediate_data" {"Symbol"{"rd",""}})"),
         "D:13: Immediate_data mode requires Immediate as componet.\n"},
        {"unknown component", edited(R"("Resource"{"rd","GR"})", R"("Register"{"rd","GR"})"),
         "des_conv_comp_to_enum : Unknown component name Register\n"},
        {"component names a missing table", edited(R"({"rd","GR"})", R"({"rd","FR"})"),
         "D:13: resource table name FR is not found.\n"},
        {"unknown field kind", edited("\"OP-code\"", "\"Opcode\""),
         "conv_iftype_to_enum : Unknown insn field type Opcode\n"},
        {"OP-code of the wrong length", edited("\"00000000000000\"", "\"0000000000000\""),
         "D:22: Value for OP-code or Reserved is not consistent with WIDTH specification.\n"},
        {"OP-code not binary", edited("\"00000000000000\"", "\"00000000000002\""),
         "D:22: Value 00000000000002 for OP-code or Reserved is not a binary number.\n"},
        {"register code not binary", edited(R"({"r1","01"})", R"({"r1","21"})"),
         "D:4: register code 21 of r1 is not a binary number.\n"},
        {"repeated resource", edited(R"({"r1","01"})", R"({"r0","01"})"),
         "new_rsrc : same resource name r0\n"},
        {"repeated table", edited("  }\n}\nInstruction_type", "  },\"GR\" {}\n}\nInstruction_type"),
         "new_rsrc_tbl : same resource table name GR\n"},
        {"repeated operand type", edited("\"RR\" {", "\"RR\" {},\"RR\" {"),
         "new_operand_type : same otype_name RR\n"},
        {"repeated instruction", edited("\"mv\" {", std::string(kMv) + ",\"mv\" {"),
         "add_insn : same insn(mv, T, RR)\n"},
        // A byte that no token takes is refused at its line.
        {"NUL between tokens", edited("Instruction {", std::string("Instruction \0{", 14)),
         "D:19: syntax error, unexpected character 0x00.\n"},
        {"NUL bytes in long comments are skipped, one between tokens is not",
         edited("Instruction {", "/*" + std::string(100000, '\0') + "*/ // " +
                                     std::string(100000, '\0') + "\x80\nInstruction " +
                                     std::string(1, '\0') + "{"),
         "D:20: syntax error, unexpected character 0x00.\n"},
        {"a NUL beside every high byte is still told from them",
         edited("Instruction {",
                "// " + highBytes() + std::string(80000, '\0') + "\nInstruction \x80{"),
         "D:20: syntax error, unexpected character 0x80.\n"},
        {"period in a name", edited("\"mv\"", "\"m.v\""),
         "D:20: syntax error, unexpected character '.'.\n"},
        // A huge name is quoted only in part.
        {"long unknown component",
         edited(R"("Resource"{"rd","GR"})", "\"" + std::string(100000, 'R') + R"("{"rd","GR"})"),
         "des_conv_comp_to_enum : Unknown component name " +
             orvane::excerpt(std::string(100000, 'R')) + "\n"},
        // Faults of the description that only an instruction using it finds.
        {"an operand field the instruction lacks", edited(R"({"rd","GR"})", R"({"rx","GR"})"),
         "D:26: In definition of mv, field_name rx is not found in instruction field "
         "definition.\n"},
        {"register field without a table", edited(R"({"rd","GR"})", R"({"rd",""})"),
         "D:26: In definition of mv, register r1 has no code: field_name rd names no resource "
         "table.\n"},
        // A carriage return and line feed end one line.
        {"lines ending in CR LF", "Resource_tbl {\r\n}\r\nInstruction_type {\r\n",
         "D:4: syntax error.\n"},
    };
    for (const DescCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Its NUL bytes are scanned in linear time, far within the bound.
        const testing_support::ProcessorTimeLimit limit(testing_support::kLinearScanSeconds);
        // The description name may be empty here, because the text of the case is written to
        // desc.des and used in its place.
        const asmtest::AsmRun run = assemble("", "mv %r1\n", {}, c.description);
        EXPECT_EQ(run.status, 255);
        std::string expected = c.err;
        // Only a leading "D:" is replaced, so "D:19: syntax error." becomes "desc.des:19: syntax
        // error.", while messages that carry no position are compared as they stand.
        if (expected.rfind("D:", 0) == 0)
            expected.replace(0, 1, "desc.des");
        // Drops the directory in front of desc.des, which differs from run to run. The search goes
        // back from the first colon, so a slash later in the message is not taken for part of the
        // path. A message without a slash before its first colon is kept whole.
        const std::size_t cut = run.err.rfind('/', run.err.find(':'));
        EXPECT_EQ(cut == std::string::npos ? run.err : run.err.substr(cut + 1), expected);
        // Only the output after the notice lines has to be empty, as split has already moved those
        // lines to notices.
        EXPECT_EQ(run.out, "");
    }
}

// Two entries of mv with operand types that both fit: the one written first has OP-code 1000...
std::string laterFirst() {
    // The extra operand type RX has the same shape as RR. The second mv entry needs it, because
    // two entries with the same type and operand type are refused as the same insn.
    std::string text =
        edited("\"RR\" {", "\"RX\" {\"RDirect\" {\"Resource\"{\"rd\",\"GR\"}}},\"RR\" {");
    std::string first = kMv;
    first.replace(first.find("otype{\"RR\"}"), 11, "otype{\"RX\"}");
    // Sets the highest bit of the OP-code, which is bit 15 of the instruction. The entry written
    // first would thus give 8001 for mv %r1, and the expected 0001 shows that the later entry was
    // taken.
    first.replace(first.find("00000000000000"), 1, "1");
    return text.replace(text.find("\"mv\" {"), 6, first + ",\"mv\" {");
}

// Of one instruction's type references, those the description lacks are passed over, and of
// the operand types named, the first that fits is taken: RS puts the register in rs.
std::string formsInOrder() {
    // Adds operand type RS in front of RR, with the same mode but its register in field rs instead
    // of rd.
    std::string text =
        edited("\"RR\" {", "\"RS\" {\"RDirect\" {\"Resource\"{\"rs\",\"GR\"}}},\"RR\" {");
    // The description defines neither the type NONE nor the operand type NO, so the reader has to
    // get past both before it reaches RS.
    const std::string refs = R"(type{"T"{otype{"RR"}}})";
    text.replace(text.find(refs), refs.size(),
                 R"(type{"NONE"{otype{"RR"}},"T"{otype{"NO","RS","RR"}}})");
    // The OP-code shrinks from 14 to 12 bits to make room for rs in bits 3 to 2; its digits shrink
    // with it, since their number must equal the width. The code 01 of r1 then gives 0004 through
    // rs, where RR would have given 0001 through rd.
    const std::string opcode = R"("OP-code" {"binary"{"00000000000000"},width{"15","2"}})";
    return text.replace(text.find(opcode), opcode.size(),
                        R"("OP-code" {"binary"{"000000000000"},width{"15","4"}},)"
                        R"("Operand" {"name"{"rs"},width{"3","2"}})");
}

// Each form is a description that must be read without error, and the code in the listing shows
// how it was understood. In the base form the OP-code fills bits 15 to 2 with zeros and r1 puts 01
// in bits 1 to 0, which gives 0001.
TEST(ZorpDescription, AcceptedFormsAssemble) {
    struct Form {
        const char *name;
        std::string description;
        const char *source;
        const char *code;
    };
    // Two codes that are less plain: %r7 is in no table, and with empty field and table names it
    // is accepted and adds nothing, hence 0000. Reserved ones in bits 3 to 2 together with 01 for
    // r1 make the last digit 1101, hence 000d.
    const Form forms[] = {
        {"base", kBase, "mv %r1\n", "0001"},
        {"leading comma before the first table", edited("Resource_tbl {", "Resource_tbl {,"),
         "mv %r1\n", "0001"},
        {"notice comments and quoted blanks",
         "// notice\n// generated\n" + edited("\"mv\"", "\" mv \""), "mv %r1\n", "0001"},
        {"empty field and table names match any register",
         edited(R"("Resource"{"rd","GR"})", R"("Resource"{"",""})"), "mv %r7\n", "0000"},
        {"a later instruction of a mnemonic is tried first", laterFirst(), "mv %r1\n", "0001"},
        {"forms are tried in the order written", formsInOrder(), "mv %r1\n", "0004"},
        {"a register takes the code of its own operand's table, not an earlier one's",
         edited("Resource_tbl {", R"(Resource_tbl {"XR" {{"r1","10"}},)"), "mv %r1\n", "0001"},
        {"a register takes the code of its own operand's table, not a later one's",
         edited("  }\n}\nInstruction_type", "  },\"YR\" {{\"r1\",\"11\"}}\n}\nInstruction_type"),
         "mv %r1\n", "0001"},
        // Fields are copied in from the highest down: the OP-code over the Reserved field above
        // it, and over the one at its own position, which was entered after it.
        {"overlapping fields and fields beyond the type",
         edited(R"(width{"15","2"}},)", R"(width{"15","2"}},"Reserved" {"binary"{"11"},)"
                                        R"(width{"19","18"}},"Reserved" {"binary"{"1111"},)"
                                        R"(width{"17","14"}},"Reserved" {"binary"{"1111"},)"
                                        R"(width{"15","12"}},)"),
         "mv %r1\n", "0001"},
        {"a Reserved field's ones are part of the code",
         edited(R"("OP-code" {"binary"{"00000000000000"},width{"15","2"}})",
                R"("OP-code" {"binary"{"000000000000"},width{"15","4"}},)"
                R"("Reserved" {"binary"{"11"},width{"3","2"}})"),
         "mv %r1\n", "000d"},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        const asmtest::AsmRun run = assemble("", f.source, {}, f.description);
        // An ASSERT ends the whole test, so the forms after a failed one are not tried; the error
        // output is printed to show why the run was refused.
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> rows = asmtest::sourceRows(run.out);
        // Has to stop the test on failure, because the next line reads rows[0].
        ASSERT_EQ(rows.size(), 1u);
        // The source text ends with a line break that reading the listing by lines has removed
        // from the row, so it is put back before the comparison.
        EXPECT_EQ(rows[0] + "\n", std::string("1\t0000\t") + f.code + "\t" + f.source);
    }
}

// `description` with five tables before GR and five after, each holding register `name` with
// code 11: more tables than a name's list is scanned through, so it is searched by table.
std::string amongManyTables(const std::string &name, std::string description = kBase) {
    // The new tables are called B0 to B4 and A0 to A4, because a repeated table name is refused.
    // With GR they make eleven.
    std::string before, after;
    for (int i = 0; i < 5; ++i) {
        const std::string holding = " {{\"" + name + "\",\"11\"}}";
        before += "\"B" + std::to_string(i) + "\"" + holding + ",";
        after += ",\"A" + std::to_string(i) + "\"" + holding;
    }
    // Goes in right behind the closing brace of the last table, which is why each added table
    // starts with a comma. The tables in front go behind the first opening brace of the text and
    // end with a comma instead. Neither adds a line break, so line numbers stay the same.
    description.insert(description.find("\n}\nInstruction_type"), after);
    return description.insert(description.find('{') + 1, before);
}

// In GR the code of r1 is 01, in the ten other tables it is 11. The row must show 0001; a code
// taken from any of the others would show 0003.
TEST(ZorpDescription, RegisterOfManyTablesIsLookedUpInItsOperandsTable) {
    const asmtest::AsmRun found = assemble("", "mv %r1\n", {}, amongManyTables("r1"));
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(asmtest::sourceRows(found.out), std::vector<std::string>{"1\t0000\t0001\tmv %r1"});
    // Only the other tables hold r1: no register of the operand.
    const asmtest::AsmRun refused =
        assemble("", "mv %r1\n", {}, amongManyTables("r1", edited(R"("r1")", R"("r2")")));
    EXPECT_EQ(refused.status, 255);
    // The description itself is valid, so the error names the source line and not desc.des.
    EXPECT_EQ(refused.err, "prog.s:1 mv is not a valid insn or directive.\n");
}

TEST(ZorpDescription, ErrorLineCountsNoticeLines) {
    const std::string text = "// one\n// two\nResource_tbl {\n}\nInstruction_type { oops\n";
    const asmtest::AsmRun run = assemble("", "mv %r1\n", {}, text);
    EXPECT_EQ(run.status, 255);
    // Looks for the message inside the error text, so the directory printed before desc.des does
    // not matter.
    EXPECT_NE(run.err.find("desc.des:5: syntax error.\n"), std::string::npos) << run.err;
}

// Calls the reader directly instead of running the assembler, so the loaded tables can be counted
// and a missing file shows up as a thrown ToolError.
TEST(ZorpDescription, BundledProcessorTablesLoad) {
    zorp::DescTables tables;
    zorp::readDescriptionFile(asmtest::fixture("risc5.des"), tables);
    // An ASSERT, since the next line indexes the first table.
    ASSERT_EQ(tables.tables.size(), 1u);
    EXPECT_EQ(tables.tables[0].resources.size(), 32u);
    EXPECT_EQ(tables.types.size(), 6u);
    EXPECT_EQ(tables.insns.size(), 11u);
    EXPECT_THROW(zorp::readDescriptionFile("/nonexistent/risc5.des", tables), orvane::ToolError);
}

} // namespace
