#include "converter/model/InstructionModel.h"

#include "common/tool_error.h"

namespace ordo {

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
    auto found = fieldValues.find(field);
    return found == fieldValues.end() ? nullptr : &found->second;
}

} // namespace ordo
