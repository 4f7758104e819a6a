// Finds the description entry of an instruction statement; both passes use it, so both find
// the same entry.
#ifndef ASSEMBLER_INSNMATCHER_H
#define ASSEMBLER_INSNMATCHER_H

#include "assembler/core/DescTables.h"
#include "assembler/core/Program.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace zorp {

// The first fitting form of the mnemonic's instructions, newest instruction first; null when
// none fits.
const InsnForm *matchInstruction(const DescTables &tables, std::string_view mnemonic,
                                 const OperandList &operands);

// Pairs the components of a mode with the parts of a source operand by kind, in order within a
// kind, so that a description listing Displacement before Resource still places each part in
// its own field; a component with no part of its kind takes the part at its own position. A
// value component (not a Resource) left without a part, whose kind an earlier component has
// taken a part for, takes that part again: the fields of such components hold slices of one
// value. `visit(component, part)` is called for each pair in component order.
template <class Visit>
void forEachPair(const AddressingMode &mode, const Operand &operand, Visit &&visit) {
    const ArenaSpan<OperandPart> operandParts = operand.parts();
    const std::size_t parts = std::min(operandParts.size(), kMaxOperandParts);
    bool used[kMaxOperandParts] = {false, false, false, false};
    const OperandPart *takenByKind[kSymbol + 1] = {};
    for (std::size_t i = 0; i < mode.components.size(); ++i) {
        const Component &component = mode.components[i];
        const OperandPart *part = nullptr;
        for (std::size_t j = 0; j < parts && !part; ++j)
            if (!used[j] && operandParts[j].kind == component.kind) {
                used[j] = true;
                part = &operandParts[j];
            }
        if (!part && component.kind != kResource)
            part = takenByKind[component.kind];
        if (!part && i < parts && !used[i]) {
            used[i] = true;
            part = &operandParts[i];
        }
        if (!part)
            continue;
        if (!takenByKind[component.kind])
            takenByKind[component.kind] = part;
        visit(component, *part);
    }
}

} // namespace zorp

#endif
