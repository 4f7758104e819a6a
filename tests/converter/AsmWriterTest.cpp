// The assembler description: the text ordo-asm writes for the small fixture, the forms the
// writer chooses, and the models it refuses to write.
#include "ConverterTestSupport.h"
#include "common/tool_error.h"
#include "converter/AsmDescWriter.h"
#include "converter/CheckVisitor.h"
#include "converter/ConverterDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace ordotest;

// Parses, checks and writes; the description, or the error message.
std::string describe(const std::string &text) {
    // The stream lives outside the try block so that it can still be read after the writer is
    // gone. On an error whatever was written is dropped and the message alone is returned, so a
    // test never sees half a description.
    std::ostringstream out;
    try {
        Parsed parsed = parseText(text);
        const ordo::ArchitectureFile &model = *parsed.model;
        // The check runs before the writer is built, as a refused model should not reach it. A
        // ToolError from the parser, the check or the writer ends up in the same handler, so a
        // test sees the message but not the stage that raised it.
        ordo::checkArchitecture(model.getInstructionTypes(), model.getInstructions());
        ordo::AsmDescWriter writer(out, model.getStorages(), model.getInstructionTypes(),
                                   model.getInstructions());
        // The text is read from the stream after the flush; without this call the description
        // could be missing or incomplete.
        writer.flush();
    } catch (const orvane::ToolError &error) {
        // A mismatch here is recorded without leaving the function, so the caller still gets the
        // message to compare.
        EXPECT_EQ(error.status(), 255);
        return std::string(error.what());
    }
    return out.str();
}

// mini.tr with the displacement of "ld" split into dh [20:11] and dl [10:0]: `dh` and `dl` are
// the two fields' addressing parts (mode, ARG, element, table) in the type. With `baseApart`
// the base register is an operand of its own, after the value.
std::string splitDisplacement(const std::string &dh, const std::string &dl,
                              bool baseApart = false) {
    // The field has to be replaced in two places: in type "M", where it carries its addressing
    // parts, and in the instruction "ld", which lists a value for each field of its type. The two
    // slices have 10 and 11 bits, which together make up the 21 bits of the field they replace.
    std::string text = fixture("mini.tr");
    if (baseApart) {
        // Without this the base field would still belong to addr, and addr would then cover a
        // register as well as the value. A direct operand named base takes the field out of it.
        text = edit(text, "addr_mode { RIwDisp , addr , Resource , GR }",
                    "addr_mode { RDirect , base , Resource , GR }");
        // The new operand also has to appear in the format, since the format lists the operands
        // that the source line supplies.
        text = edit(text, "format { \"ld\" addr }", "format { \"ld\" addr \",\" base }");
    }
    text = edit(text,
                "Operand { name { \"disp\" } , width { \"20\" , \"0\" } , addr_mode { "
                "RIwDisp , addr , Displacement , none } }",
                "Operand { name { \"dh\" } , width { \"20\" , \"11\" } , addr_mode { " + dh +
                    " } } , Operand { name { \"dl\" } , width { \"10\" , \"0\" } "
                    ", addr_mode { " +
                    dl + " } }");
    // This pattern closes the entry right after the width, so it matches the instruction's entry
    // and not that of the type, where addr_mode follows the width.
    text = edit(text, "Operand { name { \"disp\" } , width { \"20\" , \"0\" } }",
                "Operand { name { \"dh\" } , width { \"20\" , \"11\" } } , Operand { name { "
                "\"dl\" } , width { \"10\" , \"0\" } }");
    return text;
}

// mini.tr with "ld" taking a scaled index with a displacement: base, the scale in sh [20:19]
// and sl [9:5] around the displacement [18:10], and the index ix [4:0].
std::string splitScale() {
    // The base field has to change its mode along with the new fields: the fields of one operand
    // must agree on the mode, and a base left at RIwDisp would make this a case of the refused
    // kind.
    std::string text = edit(fixture("mini.tr"), "addr_mode { RIwDisp , addr , Resource , GR }",
                            "addr_mode { RIwDispScaledIndex , addr , Resource , GR }");
    // The four fields take 2, 9, 5 and 5 bits, 21 in all, so they fill bits 20 to 0 without a gap.
    // The scale is placed on both sides of the displacement on purpose, so that its second slice
    // is not next to the first.
    text = edit(
        text,
        "Operand { name { \"disp\" } , width { \"20\" , \"0\" } , addr_mode { RIwDisp , addr , "
        "Displacement , none } }",
        "Operand { name { \"sh\" } , width { \"20\" , \"19\" } , addr_mode { RIwDispScaledIndex "
        ", addr , Scale , none } } , Operand { name { \"disp\" } , width { \"18\" , \"10\" } , "
        "addr_mode { RIwDispScaledIndex , addr , Displacement , none } } , Operand { name { "
        "\"sl\" } , width { \"9\" , \"5\" } , addr_mode { RIwDispScaledIndex , addr , Scale , "
        "none } } , Operand { name { \"ix\" } , width { \"4\" , \"0\" } , addr_mode { "
        "RIwDispScaledIndex , addr , Resource , GR } }");
    // The instruction needs the same four fields, now without addressing parts, or it would be
    // refused for having no value for a field.
    return edit(text, "Operand { name { \"disp\" } , width { \"20\" , \"0\" } }",
                "Operand { name { \"sh\" } , width { \"20\" , \"19\" } } , Operand { name { "
                "\"disp\" } , width { \"18\" , \"10\" } } , Operand { name { \"sl\" } , width { "
                "\"9\" , \"5\" } } , Operand { name { \"ix\" } , width { \"4\" , \"0\" } }");
}

// mini.tr with "ld" taking a second operand of its mode: `to`, a base register base2 [10:9]
// and a displacement disp2 [8:0], after `addr`, whose displacement keeps [20:11].
std::string twoDisplacementOperands() {
    // The three fields take 10, 2 and 9 bits, again the 21 bits of the old displacement. The base
    // field of addr is not touched, so addr and to each have a register and a displacement of
    // their own.
    std::string text =
        edit(fixture("mini.tr"),
             "Operand { name { \"disp\" } , width { \"20\" , \"0\" } , addr_mode { "
             "RIwDisp , addr , Displacement , none } }",
             "Operand { name { \"disp\" } , width { \"20\" , \"11\" } , addr_mode { "
             "RIwDisp , addr , Displacement , none } } , Operand { name { \"base2\" } "
             ", width { \"10\" , \"9\" } , addr_mode { RIwDisp , to , Resource , GR } "
             "} , Operand { name { \"disp2\" } , width { \"8\" , \"0\" } , addr_mode "
             "{ RIwDisp , to , Displacement , none } }");
    // The values of "ld" follow the type field by field, with the same names and widths.
    text = edit(text, "Operand { name { \"disp\" } , width { \"20\" , \"0\" } }",
                "Operand { name { \"disp\" } , width { \"20\" , \"11\" } } , Operand { name { "
                "\"base2\" } , width { \"10\" , \"9\" } } , Operand { name { \"disp2\" } , "
                "width { \"8\" , \"0\" } }");
    // The format names to as well, so that the model has two operands of the mode and not just two
    // sets of fields.
    return edit(text, "format { \"ld\" addr }", "format { \"ld\" addr \",\" to }");
}

// mini.tr with the registers rd and rs of type R each in a second field, rd2 [15:8] and
// rs2 [7:0], in place of the reserved bits: two operands of one instruction that the
// assembler cannot fill.
std::string bothRegistersSplit() {
    // The text is shared because add and sub are both of type "R" and need the same two values.
    // Each new field has 8 bits, and together they replace the 16 reserved ones.
    const std::string values = "Operand { name { \"rd2\" } , width { \"15\" , \"8\" } } , "
                               "Operand { name { \"rs2\" } , width { \"7\" , \"0\" } }";
    // The type is changed once for both instructions. Its reserved entry has binary "0" and an
    // addr_mode part, so the pattern cannot hit the entries of the instructions, which spell out
    // sixteen zeros.
    std::string text = edit(fixture("mini.tr"),
                            "Reserved { binary { \"0\" } , width { \"15\" , \"0\" } , addr_mode "
                            "{ none , none , none , none } }",
                            "Operand { name { \"rd2\" } , width { \"15\" , \"8\" } , addr_mode { "
                            "RDirect , rd , Resource , GR } } , Operand { name { \"rs2\" } , width "
                            "{ \"7\" , \"0\" } , addr_mode { RDirect , rs , Resource , GR } }");
    // Each call of edit replaces one occurrence. The second pass therefore finds the entry of sub,
    // because the first has already changed that of add.
    for (int instruction = 0; instruction < 2; ++instruction) // add and sub
        text = edit(text, "Reserved { binary { \"0000000000000000\" } , width { \"15\" , \"0\" } }",
                    values);
    return text;
}

// The text is compared character by character, so uneven layout such as the closing brace after r1
// on the same line, the blank lines between instructions and the one at the end are all part of
// the expected output. Registers appear under their class, and storages such as PC are not in the
// table. add and sub share the operand type "R0" because their operands are alike. Under RIwDisp
// the displacement comes before the base register, although base is the earlier field of the type:
// the order is that of the mode, not of the fields.
const char *const kMiniDescription = R"(Resource_tbl {
  "GR" {
    {"r0","00"},
    {"r1","01"}  },
  "FR" {
    {"f0","0"}
  }
}

Instruction_type {
  type {
    "R" {
      width{"31","0"},
      otype {
        "R0" {
          "RDirect" {"Resource"{"rd","GR"}},
          "RDirect" {"Resource"{"rs","GR"}}
        }
      }
    },
    "M" {
      width{"31","0"},
      otype {
        "M0" {
          "RIwDisp" {
            "Displacement"{"disp",""},
            "Resource"{"base","GR"}}
        }
      }
    }
  }
}

Instruction {
  "add" {
    type{"R"{otype{"R0"}}},
    "OP-code" {"binary"{"000011"},width{"31","26"}},
    "Operand" {"name"{"rd"},width{"25","21"}},
    "Operand" {"name"{"rs"},width{"20","16"}},
    "Reserved" {"binary"{"0000000000000000"},width{"15","0"}}
  },

  "sub" {
    type{"R"{otype{"R0"}}},
    "OP-code" {"binary"{"000100"},width{"31","26"}},
    "Operand" {"name"{"rd"},width{"25","21"}},
    "Operand" {"name"{"rs"},width{"20","16"}},
    "Reserved" {"binary"{"0000000000000000"},width{"15","0"}}
  },

  "ld" {
    type{"M"{otype{"M0"}}},
    "OP-code" {"binary"{"100011"},width{"31","26"}},
    "Operand" {"name"{"base"},width{"25","21"}},
    "Operand" {"name"{"disp"},width{"20","0"}}
  }
}

)";

TEST(AsmWriter, SmallFixtureGivesTheWholeDescription) {
    EXPECT_EQ(describe(fixture("mini.tr")), kMiniDescription);
}

TEST(AsmWriter, RunWritesNoticeLinesAndTheDesFileNextToTheInput) {
    TempDir dir;
    writeFile(dir.file("cpu.tr"), fixture("mini.tr"));
    // This goes through the command's entry point with real files, where the other tests of this
    // file write to a string. The input is named cpu.tr so that the name of the output can be seen
    // to follow from it.
    const RunResult result = runTool(ordo::runAsm, {"-i", dir.file("cpu.tr")});
    // An ASSERT, since after a failed run there is no output file worth reading. The error stream
    // is added to the report to show why the run failed.
    ASSERT_EQ(result.status, 0) << result.err;
    // The tool prints the path of the file it wrote: same directory and stem, with .des in place
    // of .tr.
    EXPECT_EQ(result.out, dir.file("cpu.des") + "\n");
    const std::string des = readFile(dir.file("cpu.des"));
    // The notice is written as comment lines ahead of the description. Its wording is not checked
    // here; it is stripped, and the rest must equal what the writer gives for the same fixture.
    EXPECT_EQ(des.substr(0, 3), "// ");
    EXPECT_EQ(withoutNotice(des), kMiniDescription);
}

TEST(AsmWriter, FormsForUnusedTypesDontCareAndOperandlessFormats) {
    // A first type that no instruction uses leaves a leading comma before the first written.
    std::string text = edit(fixture("mini.tr"),
                            "type { \"R\" } , void { \"false\" } ,\n      "
                            "OP-code { binary { \"000011\" }",
                            "type { \"M\" } , void { \"false\" } ,\n      "
                            "OP-code { binary { \"000011\" }");
    text = edit(text, "\"add\" rd \",\" rs", "\"add\" addr");
    // The second instruction has to leave type "R" too; while one of them still uses the type, it
    // is written and the lone comma does not appear. Both formats switch to addr, the operand that
    // type "M" knows.
    text = edit(text, "\"sub\" { type { \"R\" }", "\"sub\" { type { \"M\" }");
    text = edit(text, "\"sub\" rd \",\" rs", "\"sub\" addr");
    std::string des = describe(text);
    EXPECT_NE(des.find("Instruction_type {\n  type {\n,\n    \"M\" {"), std::string::npos) << des;
    // The opening brace in the pattern matters: it looks for the definition of the type, not for a
    // mention of the letter elsewhere.
    EXPECT_EQ(des.find("\"R\" {"), std::string::npos);

    // A Don't care field is written as an OP-code of zeros; a format without operand names
    // gives an operand type without modes.
    text = edit(fixture("mini.tr"), "Reserved { binary { \"0\" } , width { \"15\" , \"0\" }",
                "Dont_care { binary { \"0\" } , width { \"2\" , \"0\" }");
    // This part starts again from the plain fixture. The mnemonic stays in the format as its
    // single item, so there is no operand left for the operand type to describe.
    text = edit(text, "format { \"add\" rd \",\" rs }", "format { \"add\" }");
    // Since the format no longer names rd and rs, their fields in the type become reserved ones;
    // otherwise the type would still have operand fields that no source operand fills.
    text = edit(edit(text,
                     "Operand { name { \"rd\" } , width { \"25\" , \"21\" } , addr_mode { "
                     "RDirect , rd , Resource , GR } }",
                     "Reserved { binary { \"0\" } , width { \"25\" , \"21\" } , addr_mode { none "
                     ", none , none , none } }"),
                "Operand { name { \"rs\" } , width { \"20\" , \"16\" } , addr_mode { RDirect , rs "
                ", Resource , GR } }",
                "Reserved { binary { \"0\" } , width { \"20\" , \"16\" } , addr_mode { none , "
                "none , none , none } }");
    // In the instructions the two fields become reserved as well, with five digits each for bits
    // 25 to 21 and 20 to 16. This call changes the entry of add; the identical call below then
    // finds that of sub.
    text = edit(text,
                "Operand { name { \"rd\" } , width { \"25\" , \"21\" } } ,\n      Operand "
                "{ name { \"rs\" } , width { \"20\" , \"16\" } }",
                "Reserved { binary { \"00000\" } , width { \"25\" , \"21\" } } ,\n      Reserved "
                "{ binary { \"00000\" } , width { \"20\" , \"16\" } }");
    text = edit(text, "\"sub\" rd \",\" rs", "\"sub\"");
    text = edit(text,
                "Operand { name { \"rd\" } , width { \"25\" , \"21\" } } ,\n      Operand "
                "{ name { \"rs\" } , width { \"20\" , \"16\" } }",
                "Reserved { binary { \"00000\" } , width { \"25\" , \"21\" } } ,\n      Reserved "
                "{ binary { \"00000\" } , width { \"20\" , \"16\" } }");
    des = describe(text);
    // The body of "R0" is a single blank line. The operand type is still written because the
    // instructions refer to it by name.
    EXPECT_NE(des.find("        \"R0\" {\n\n        }"), std::string::npos) << des;
    // The zeros follow the width of the type's field: bits 2 to 0 give 2 - 0 + 1 = 3 digits. The
    // instruction still lists sixteen zeros for bits 15 to 0, and the single "0" in the type is
    // not copied either.
    EXPECT_NE(des.find("\"OP-code\" {\"binary\"{\"000\"},width{\"2\",\"0\"}}"), std::string::npos)
        << des;
}

// Every case must end in an error, whether it comes from the check or from the writer. Where a
// fault touches a name that occurs twice, both places are edited: a new mnemonic goes into the
// instruction's key and into its format, so that the two agree and the spelling is the one thing
// wrong.
TEST(AsmWriter, ModelsTheAssemblerCouldNotReadAreRefused) {
    const std::string base = fixture("mini.tr");
    // The two opcode cases test different halves of one rule for the 6 bits from 31 to 26: "00100"
    // has valid digits but only five of them, while "000120" has the right length and a digit that
    // is not binary. The case with r2 puts a GR register after the FR one, which the register
    // table, written class by class, cannot show as one group.
    const struct {
        // The label goes into the trace of a failure, as the messages of several cases are the
        // same and would not tell them apart.
        const char *what;
        // A std::string and not a pointer, because edit and the helpers return temporaries that
        // would be gone before the loop runs.
        std::string text;
        // The whole message, with its final newline. When a model has two faults the expected text
        // also fixes the order of the checks: a missing field value is reported before a split
        // operand, and of two split operands the first one is named.
        const char *message;
    } cases[] = {
        {"mnemonic spelled like a keyword",
         edit(edit(base, "\"sub\" { type", "\"type\" { type"), "format { \"sub\"",
              "format { \"type\""),
         "Fatal Error : AsmDescWriter : mnemonic \"type\" cannot be read by the assembler.\n"},
        {"mnemonic with a period",
         edit(edit(base, "\"sub\" { type", "\"sub.w\" { type"), "format { \"sub\"",
              "format { \"sub.w\""),
         "Fatal Error : AsmDescWriter : mnemonic \"sub.w\" cannot be read by the assembler.\n"},
        {"opcode value shorter than its field", edit(base, "\"000100\"", "\"00100\""),
         "Fatal Error : AsmDescWriter : the value \"00100\" of field \"op\" is not 6 binary "
         "digits.\n"},
        {"opcode value that is no binary", edit(base, "\"000100\"", "\"000120\""),
         "Fatal Error : AsmDescWriter : the value \"000120\" of field \"op\" is not 6 binary "
         "digits.\n"},
        {"register class met again after another",
         edit(base,
              "f0 { class { FR } resource { FF } number { 0 } width { 32 } usage { reg } "
              "location { FF } binary { 0 } }",
              "f0 { class { FR } resource { FF } number { 0 } width { 32 } usage { reg } "
              "location { FF } binary { 0 } } , r2 { class { GR } resource { RF } number { 2 } "
              "width { 32 } usage { reg } location { RF } binary { 10 } }"),
         "Fatal Error : AsmDescWriter : the entries of register class \"GR\" are not "
         "consecutive.\n"},
        {"register name met twice in one class",
         edit(base, "r0 { class { GR }", "r1 { class { GR }"),
         "Fatal Error : AsmDescWriter : register \"r1\" of register class \"GR\" is defined "
         "twice.\n"},
        {"operand of a register class without registers",
         edit(base, "addr_mode { RDirect , rd , Resource , GR }",
              "addr_mode { RDirect , rd , Resource , GS }"),
         "Fatal Error : AsmDescWriter : register class \"GS\" of field \"rd\" has no "
         "register.\n"},
        {"two instructions of one name and operand type",
         edit(edit(base, "\"sub\" { type", "\"add\" { type"), "format { \"sub\"",
              "format { \"add\""),
         "Fatal Error : AsmDescWriter : instruction \"add\" of operand type \"R0\" is defined "
         "twice.\n"},
        {"displacement mode without a displacement field",
         edit(base, "addr_mode { RIwDisp , addr , Displacement , none }",
              "addr_mode { RIwDisp , addr , Immediate , none }"),
         "Fatal Error : Wrong Addressing Mode. \n"},
        {"operand field without addressing mode",
         edit(base, "addr_mode { RDirect , rd , Resource , GR }",
              "addr_mode { none , rd , Resource , GR }"),
         "Fatal error at DumpVisitor::VisitBitField : unknown addrmode\n"},
        // An operand whose fields the assembler cannot fill from one source operand.
        {"register split over two fields",
         splitDisplacement("RDirect , addr , Resource , GR", "RDirect , addr , Resource , GR",
                           true),
         "Fatal Error : AsmDescWriter : the operand \"addr\" of instruction \"ld\" lies in the "
         "fields \"dh\", \"dl\", which the assembler cannot fill from one operand.\n"},
        {"value split over fields of two elements",
         splitDisplacement("Immediate_data , addr , Immediate , none",
                           "Immediate_data , addr , Displacement , none", true),
         "Fatal Error : AsmDescWriter : the operand \"addr\" of instruction \"ld\" lies in the "
         "fields \"dh\", \"dl\", which the assembler cannot fill from one operand.\n"},
        {"value split over fields of two modes",
         splitDisplacement("RIwDisp , addr , Displacement , none",
                           "Immediate_data , addr , Immediate , none"),
         "Fatal Error : AsmDescWriter : the operand \"addr\" of instruction \"ld\" lies in the "
         "fields \"base\", \"dh\", \"dl\", which the assembler cannot fill from one operand.\n"},
        {"two operands split in one instruction: the first is named", bothRegistersSplit(),
         "Fatal Error : AsmDescWriter : the operand \"rd\" of instruction \"add\" lies in the "
         "fields \"rd\", \"rd2\", which the assembler cannot fill from one operand.\n"},
        {"two displacement operands in one type", twoDisplacementOperands(),
         "Fatal Error : AsmDescWriter : the operands \"addr\" and \"to\" of instruction \"ld\" "
         "both have the addressing mode RIwDisp; an instruction type may have one operand of that "
         "mode only.\n"},
        // Found after every other fault.
        {"instruction without a value for a field, and an operand split over two modes",
         edit(splitDisplacement("RIwDisp , addr , Displacement , none",
                                "Immediate_data , addr , Immediate , none"),
              "} ,\n      Operand { name { \"dh\" } , width { \"20\" , \"11\" } } , Operand { name "
              "{ \"dl\" } , width { \"10\" , \"0\" } }\n      format",
              "}\n      format"),
         "Fatal Error : AsmDescVisitor::Visitinstruction\n"},
        {"instruction without a value for a field",
         edit(base,
              "} ,\n      Operand { name { \"disp\" } , width { \"20\" , \"0\" } }\n      format",
              "}\n      format"),
         "Fatal Error : AsmDescVisitor::Visitinstruction\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A model that is wrongly accepted fails here as well, since describe then returns the
        // description and not a message. The comparison does not stop the loop, so one run shows
        // every case that went wrong.
        EXPECT_EQ(describe(c.text), c.message);
    }
}

TEST(AsmWriter, IndexModesGatherTheirFieldsInTheAssemblersOrder) {
    // The base field has to move to the scaled mode with the others, so that the fields of addr
    // all name the same mode.
    std::string text = edit(fixture("mini.tr"), "addr_mode { RIwDisp , addr , Resource , GR }",
                            "addr_mode { RIwDispScaledIndex , addr , Resource , GR }");
    // The displacement shrinks to bits 20 to 10, which leaves 5 bits each for the scale and the
    // index: 11 + 5 + 5 = 21. The fields are declared in the order disp, sc, ix, which is
    // deliberately not the order expected in the output.
    text = edit(text,
                "Operand { name { \"disp\" } , width { \"20\" , \"0\" } , addr_mode { "
                "RIwDisp , addr , Displacement , none } }",
                "Operand { name { \"disp\" } , width { \"20\" , \"10\" } , addr_mode { "
                "RIwDispScaledIndex , addr , Displacement , none } } , Operand { name { \"sc\" } , "
                "width { \"9\" , \"5\" } , addr_mode { RIwDispScaledIndex , addr , Scale , none } "
                "} , Operand { name { \"ix\" } , width { \"4\" , \"0\" } , addr_mode { "
                "RIwDispScaledIndex , addr , Resource , GR } }");
    // The instruction gets the same three fields; a field of the type without a value in the
    // instruction is an error.
    text = edit(text, "Operand { name { \"disp\" } , width { \"20\" , \"0\" } }",
                "Operand { name { \"disp\" } , width { \"20\" , \"10\" } } , Operand { name { "
                "\"sc\" } , width { \"9\" , \"5\" } } , Operand { name { \"ix\" } , width { \"4\" "
                ", \"0\" } }");
    const std::string des = describe(text);
    // The fields are declared as base, disp, sc, ix but must be written as base, ix, sc, disp. The
    // mode fixes which component stands where, and the assembler reads them by that order. The two
    // closing braces also prove that nothing follows the displacement.
    EXPECT_NE(des.find("          \"RIwDispScaledIndex\" {\n"
                       "            \"Resource\"{\"base\",\"GR\"},\n"
                       "            \"Resource\"{\"ix\",\"GR\"},\n"
                       "            \"Scale\"{\"sc\",\"\"},\n"
                       "            \"Displacement\"{\"disp\",\"\"}}"),
              std::string::npos)
        << des;
}

TEST(AsmWriter, ValueSplitOverFieldsIsWrittenWhole) {
    // The fields of one value, in the type's order; a displacement's or a scale's further
    // slices follow the components its mode requires.
    const struct {
        const char *what;
        std::string text;
        // The expected fragment with its indentation. RIwDisp first takes one displacement and the
        // register it requires, giving dh, base, and the remaining slice dl comes last. The scaled
        // index likewise writes base, ix, sh, disp and then sl. An immediate requires no other
        // component, so its slices stand together; its fragment ends in a comma because the
        // separate base operand follows.
        const char *mode;
    } cases[] = {
        {"displacement",
         splitDisplacement("RIwDisp , addr , Displacement , none",
                           "RIwDisp , addr , Displacement , none"),
         "          \"RIwDisp\" {\n"
         "            \"Displacement\"{\"dh\",\"\"},\n"
         "            \"Resource\"{\"base\",\"GR\"},\n"
         "            \"Displacement\"{\"dl\",\"\"}}\n"},
        {"immediate",
         splitDisplacement("Immediate_data , addr , Immediate , none",
                           "Immediate_data , addr , Immediate , none", true),
         "          \"Immediate_data\" {\n"
         "            \"Immediate\"{\"dh\",\"\"},\n"
         "            \"Immediate\"{\"dl\",\"\"}},\n"},
        {"scale of a scaled index", splitScale(),
         "          \"RIwDispScaledIndex\" {\n"
         "            \"Resource\"{\"base\",\"GR\"},\n"
         "            \"Resource\"{\"ix\",\"GR\"},\n"
         "            \"Scale\"{\"sh\",\"\"},\n"
         "            \"Displacement\"{\"disp\",\"\"},\n"
         "            \"Scale\"{\"sl\",\"\"}}\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string des = describe(c.text);
        // Just the part for the mode is looked for, as the rest of the description is covered by
        // the test of the whole fixture. On a failure the full text is printed, since a failed
        // find alone would not show what was written.
        EXPECT_NE(des.find(c.mode), std::string::npos) << des;
    }
}

} // namespace
