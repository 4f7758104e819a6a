// Finds the description entry of an instruction statement; both passes use it, so both find
// the same entry.
#ifndef ASSEMBLER_INSNMATCHER_H
#define ASSEMBLER_INSNMATCHER_H

#include "assembler/DescTables.h"
#include "assembler/Program.h"

#include <utility>
#include <vector>

namespace zorp {

struct InsnMatch {
    const Instruction *insn = nullptr;
    const InsnType *type = nullptr;
    const OperandType *operandType = nullptr;
};

// The first fitting (instruction, type, operand type); insn is null when none fits.
InsnMatch matchInstruction(const DescTables &tables, const std::string &mnemonic,
                           const std::vector<Operand> &operands);

// Pairs the components of a mode with the parts of a source operand by kind, in order within a
// kind, so that a description listing Displacement before Resource still places each part in
// its own field; a component with no part of its kind takes the part at its own position.
std::vector<std::pair<const Component *, const OperandPart *>>
pairComponents(const AddressingMode &mode, const Operand &operand);

} // namespace zorp

#endif
