/*
 * Implements the range test and range wording for bit fields, the operand-type table of an
 * instruction type, and the lookup of a field's value in an instruction.
 */
#include "converter/model/InstructionModel.h"

#include "common/tool_error.h"

namespace ordo {

bool hasOrderedBitRange(const BitField &field) {
    // Testing the low bit against 0 covers the high bit too: 7:0 and the one-bit 3:3 pass, 0:7
    // does not.
    return field.getLowBit() >= 0 && field.getHighBit() >= field.getLowBit();
}

std::string bitRangeText(const BitField &field) {
    return "field \"" + orvane::printableExcerpt(field.getName()) + "\" has the bit range " +
           std::to_string(field.getHighBit()) + ":" + std::to_string(field.getLowBit());
}

void InstructionType::addOperandType(const std::string &name, Instruction *instruction) {
    operandTypes.emplace(name, instruction);
    operandTypeNames.push_back(name);
}

const std::vector<std::string> &InstructionType::findOperandType(const std::string &name) const {
    auto found = operandTypes.find(name);
    if (found == operandTypes.end())
        throw orvane::ToolError("Fatal Error : Illegal fomat type.\n", 255);
    return found->second->getFormatItems();
}

const std::string *Instruction::findFieldValue(const BitField *field) const {
    // Fields are matched by address, not content; the returned pointer refers into the map.
    auto found = fieldValues.find(field);
    return found == fieldValues.end() ? nullptr : &found->second;
}

} // namespace ordo
