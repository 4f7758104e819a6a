/*
 * Walks the functions it is given, follows each to its instruction and that instruction's type,
 * and stops at the first rule broken. The type's field layout is checked before the parentheses of
 * the format. Both checks report through refuse, which throws, so reaching the end means that the
 * model passed.
 */
#include "converter/QlnChecks.h"

#include "common/tool_error.h"
#include "converter/archlang/ArchParseContext.h"
#include "converter/model/CompilerModel.h"
#include "converter/model/InstructionModel.h"

#include <algorithm>

namespace ordo {
namespace {

// Status 255 goes with the report, and the line is the one stored in the model while parsing.
[[noreturn]] void refuse(int section, const std::string &message, int line) {
    throw orvane::ToolError(
        reportHeading(section) + message + "\nline " + std::to_string(line) + "\n", 255);
}

void requirePlacedFields(const InstructionType &type) {
    const BitField *previous = nullptr;
    for (const BitField *field : type.getBitFields()) {
        if (!hasOrderedBitRange(*field))
            refuse(kSectionInstructionType, bitRangeText(*field) + ".", field->getLine());
        // A field at bits 31 to 26 must be followed by one whose high bit is 25, since 25 + 1
        // equals 26. The widening keeps the addition from overflowing at INT_MAX.
        if (previous && static_cast<long long>(field->getHighBit()) + 1 != previous->getLowBit())
            refuse(kSectionInstructionType,
                   bitRangeText(*field) + "; the field before it ends at bit " +
                       std::to_string(previous->getLowBit()) + ".",
                   field->getLine());
        // binaryToInt keeps 32 bits: a wider opcode would lose its high bits.
        if (field->getKind() == kFieldOpCode &&
            static_cast<long long>(field->getHighBit()) - field->getLowBit() >= 32)
            refuse(kSectionInstructionType,
                   bitRangeText(*field) + "; an opcode value is written in 32 bits.",
                   field->getLine());
        previous = field;
    }
}

// Only quoted items hold parentheses: the others are operand names.
void requirePairedParentheses(const Instruction &instruction) {
    // The count spans the whole format, so a "(" in one item may be closed by a ")" in another.
    long long open = 0;
    for (const std::string &item : instruction.getFormatItems()) {
        open += std::count(item.begin(), item.end(), '(');
        open -= std::count(item.begin(), item.end(), ')');
    }
    if (open != 0)
        refuse(kSectionInstruction,
               "The format of the instruction \"" +
                   orvane::printableExcerpt(instruction.getName()) +
                   "\" does not pair its parentheses.",
               instruction.getFormatLine());
}

} // namespace

void requireCompilerReadable(const std::vector<Ckf *> &describedFunctions) {
    for (const Ckf *ckf : describedFunctions) {
        const Instruction &instruction = *ckf->getInstruction();
        requirePlacedFields(*instruction.getType());
        requirePairedParentheses(instruction);
    }
}

} // namespace ordo
