/*
 * Picks the description form for a statement: it walks the mnemonic's forms in stored order and
 * returns the first whose modes equal the operands' modes and whose tables hold the operands'
 * registers.
 */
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
        // forEachPair cannot be stopped early, so a miss is noted in a flag. Both kinds are tested
        // because a pair made by position may join different kinds.
        bool registersFound = true;
        forEachPair(mode, operands[i], [&](const Component &component, const OperandPart &part) {
            if (component.kind == kResource && part.kind == kResource &&
                tables.registerCode(component, part.reg, nullptr) == RegisterMatch::kNoMatch)
                registersFound = false;
        });
        if (!registersFound)
            return false;
    }
    return true;
}

} // namespace

const InsnForm *matchInstruction(const DescTables &tables, std::string_view mnemonic,
                                 const OperandList &operands) {
    for (const Instruction *insn : tables.byMnemonic(mnemonic))
        for (const InsnForm &form : insn->forms)
            if (fits(tables, *form.operandType, operands))
                return &form;
    return nullptr;
}

} // namespace zorp
