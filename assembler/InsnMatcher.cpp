/*
 * Looks up an instruction's description entry by trying its candidates in order until one fits the
 * source operands. An operand type fits when the number and codes of its modes agree with the
 * operands and each register paired with a resource component is found in that component's table.
 * The pairing is done by kind first and by position second.
 */
#include "assembler/InsnMatcher.h"

namespace zorp {

std::vector<std::pair<const Component *, const OperandPart *>>
pairComponents(const AddressingMode &mode, const Operand &operand) {
    std::vector<std::pair<const Component *, const OperandPart *>> pairs;
    // Marks parts already taken, so that no part goes to two components.
    std::vector<bool> used(operand.parts.size(), false);
    for (std::size_t i = 0; i < mode.components.size(); ++i) {
        const Component &component = mode.components[i];
        const OperandPart *part = nullptr;
        for (std::size_t j = 0; j < operand.parts.size() && !part; ++j)
            if (!used[j] && operand.parts[j].kind == component.kind) {
                used[j] = true;
                part = &operand.parts[j];
            }
        // With a lone Displacement component and a lone Symbol part, no kind agrees, so part 0 is
        // taken by position. If that part is already used, the component gets no pair and the
        // result is shorter than the component list.
        if (!part && i < operand.parts.size() && !used[i]) {
            used[i] = true;
            part = &operand.parts[i];
        }
        if (part)
            pairs.emplace_back(&component, part);
    }
    return pairs;
}

namespace {

bool fits(const DescTables &tables, const OperandType &type, const std::vector<Operand> &operands) {
    if (type.modes.size() != operands.size())
        return false;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const AddressingMode &mode = type.modes[i];
        if (mode.code != operands[i].mode)
            return false;
        for (const auto &[component, part] : pairComponents(mode, operands[i]))
            if (component->kind == kResource && part->kind == kResource &&
                tables.registerCode(component->table, part->name, nullptr) ==
                    RegisterMatch::kNoMatch)
                return false;
    }
    return true;
}

} // namespace

InsnMatch matchInstruction(const DescTables &tables, const std::string &mnemonic,
                           const std::vector<Operand> &operands) {
    // The first fit wins, so the order of entries in the description decides between overlapping
    // forms. Type names that are not found are passed over.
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
