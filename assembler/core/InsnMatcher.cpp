#include "assembler/core/InsnMatcher.h"

namespace zorp {

namespace {

bool fits(const DescTables &tables, const OperandType &type, const OperandList &operands) {
    if (type.modes.size() != operands.size())
        return false;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const AddressingMode &mode = type.modes[i];
        if (mode.code != operands[i].mode)
            return false;
        bool registersFound = true;
        forEachPair(mode, operands[i], [&](const Component &component, const OperandPart &part) {
            if (component.kind == kResource && part.kind == kResource &&
                tables.registerCode(component.table, *part.name, nullptr) ==
                    RegisterMatch::kNoMatch)
                registersFound = false;
        });
        if (!registersFound)
            return false;
    }
    return true;
}

} // namespace

InsnMatch matchInstruction(const DescTables &tables, const std::string &mnemonic,
                           const OperandList &operands) {
    for (const Instruction *insn : tables.byMnemonic(mnemonic))
        for (const TypeRef &ref : insn->typeRefs) {
            const InsnType *type = tables.findType(ref.type);
            if (!type)
                continue;
            for (const std::string &name : ref.operandTypes) {
                const OperandType *operandType = type->findOperandType(name);
                if (operandType && fits(tables, *operandType, operands))
                    return {insn, type, operandType};
            }
        }
    return {};
}

} // namespace zorp
