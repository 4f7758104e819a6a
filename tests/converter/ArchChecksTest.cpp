// The architecture checks: operand types shared by instructions of one format, and the
// findings that stop a run.
#include "common/tool_error.h"
#include "converter/archlang/ArchitectureFile.h"
#include "converter/CheckVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ordo;

// Builds a small architecture in memory without parsing. The objects come from `file`, and the two
// lists hold plain pointers to them in creation order, which is what checkArchitecture receives,
// so the pointers are good for as long as the Model lives.
struct Model {
    ArchitectureFile file;
    std::vector<InstructionType *> types;
    std::vector<Instruction *> instructions;

    // Each type starts with an opcode field whose mode is "none", followed by one operand field
    // for each given name.
    InstructionType *type(const std::string &name, const std::vector<std::string> &operands) {
        auto *type = file.create<InstructionType>();
        type->setName(name);
        auto *op = file.create<BitField>();
        op->setKind(kFieldOpCode);
        op->setModeArgument("none");
        type->addBitField(op);
        for (const std::string &operand : operands) {
            auto *field = file.create<BitField>();
            field->setKind(kFieldOperand);
            field->setModeArgument(operand);
            type->addBitField(field);
        }
        types.push_back(type);
        return type;
    }
    // The first format item is the mnemonic and the rest are operands and separators. The name
    // loses its quotes, but the format keeps them, which is why a finding can show ""add2"" with
    // doubled quotes.
    Instruction *instruction(InstructionType *type, const std::vector<std::string> &format) {
        auto *instruction = file.create<Instruction>();
        // The mnemonic without its quotes, as the parser names an instruction.
        std::string name = format.empty() ? "" : format[0];
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        instruction->setName(name);
        instruction->setType(type);
        instruction->setFormatItems(format);
        instructions.push_back(instruction);
        return instruction;
    }
    // Returns the text of the findings, or an empty string when the checks pass.
    std::string check() {
        try {
            checkArchitecture(types, instructions);
            return "";
        } catch (const orvane::ToolError &error) {
            EXPECT_EQ(error.status(), 255);
            return std::string(error.what());
        }
    }
};

// Operand types are named by the instruction type and a counter. add and sub have equal items
// after the mnemonic and share R0; mov has another separator and gets R1.
TEST(ArchChecks, InstructionsOfOneFormatShareAnOperandType) {
    Model m;
    InstructionType *r = m.type("R", {"rd", "rs"});
    Instruction *add = m.instruction(r, {"\"add\"", "rd", "\",\"", "rs"});
    Instruction *sub = m.instruction(r, {"\"sub\"", "rd", "\",\"", "rs"});
    Instruction *spaced = m.instruction(r, {"\"mov\"", "rd", "\" \"", "rs"});
    Instruction *bare = m.instruction(r, {"\"add2\"", "rd", ",", "rs"});
    InstructionType *z = m.type("Z", {});
    Instruction *nop = m.instruction(z, {"\"nop\""});
    Instruction *halt = m.instruction(z, {"halt"});
    // A format without items is not the same as one with just a mnemonic, so this instruction gets
    // Z1 and not Z0.
    Instruction *none = m.instruction(z, {});
    // "," as a name is no operand of R: one finding for the operand type it creates.
    EXPECT_EQ(m.check(), "The instruction format is different from the instruction type.\n"
                         "\"\"add2\"\" has wrong operand.: ,\n");
    // The names are in place although check() ended in an exception: operand types are assigned
    // before the findings are thrown.
    EXPECT_EQ(add->getOperandTypeName(), "R0");
    EXPECT_EQ(sub->getOperandTypeName(), "R0");
    EXPECT_EQ(spaced->getOperandTypeName(), "R1");
    EXPECT_EQ(bare->getOperandTypeName(), "R2");
    EXPECT_EQ(nop->getOperandTypeName(), "Z0");
    EXPECT_EQ(halt->getOperandTypeName(), "Z0"); // only items after the first are compared
    EXPECT_EQ(none->getOperandTypeName(), "Z1");
    // One entry for each distinct format, in the order in which they first appeared.
    EXPECT_EQ(r->getOperandTypeNames(), (std::vector<std::string>{"R0", "R1", "R2"}));
}

TEST(ArchChecks, AllFindingsAreReportedOperandTypesFirst) {
    Model m;
    // The finding shows this operand as "const", without the trailing underscores.
    InstructionType *r = m.type("R", {"rd", "const__"});
    m.instruction(r, {"\"a\"", "rd"});
    // Both items are wrong, but only x, the first, is reported. rd and const are then reported as
    // missing in the second group of findings.
    m.instruction(r, {"\"b\"", "x", "y"});
    InstructionType *s = m.type("S", {"rs"});
    // rs is present, so c gives a wrong-operand finding and no missing one.
    m.instruction(s, {"\"c\"", "rs", "q"});
    EXPECT_EQ(m.check(),
              "The instruction format is different from the instruction type.\n"
              "\"\"b\"\" has wrong operand.: x\n"
              "The instruction format is different from the instruction type.\n"
              "\"\"c\"\" has wrong operand.: q\n"
              "The format of the instruction \"a\" does not have all of elements. \"const\" is "
              "missed.\n"
              "The format of the instruction \"b\" does not have all of elements. \"rd\" is "
              "missed.\n"
              "The format of the instruction \"b\" does not have all of elements. \"const\" is "
              "missed.\n");
}

TEST(ArchChecks, ModelWithoutInstructionsPasses) {
    Model m;
    // rd is used by no instruction, which is not a finding in itself: operands are looked for in
    // the formats of instructions.
    m.type("R", {"rd"});
    EXPECT_EQ(m.check(), "");
}

} // namespace
