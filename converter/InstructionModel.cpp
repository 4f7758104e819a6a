/*
 * Finds format items through the instruction stored under an operand type's name, and field values
 * through the bit field object's address.
 */
#include "converter/InstructionModel.h"

#include "converter/FatalError.h"

namespace ordo {

void InstructionType::addOperandType(const std::string &name, Instruction *instruction) {
    operandTypes.emplace(name, instruction);
    operandTypeNames.push_back(name);
}

const std::vector<std::string> &InstructionType::findOperandType(const std::string &name) const {
    auto found = operandTypes.find(name);
    if (found == operandTypes.end())
        throw FatalError{255, "Fatal Error : Illegal fomat type.\n"};
    return found->second->getFormatItems();
}

// Two fields with equal names stay distinct here; null means this instruction gave that field no
// value.
const std::string *Instruction::findFieldValue(const BitField *field) const {
    auto found = fieldValues.find(field);
    return found == fieldValues.end() ? nullptr : &found->second;
}

} // namespace ordo
