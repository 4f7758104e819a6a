// The architecture checks: every instruction gets its operand type, and the formats of the
// instructions are checked against their instruction types. All findings are reported
// together.
#ifndef ORDO_CHECKVISITOR_H
#define ORDO_CHECKVISITOR_H

#include "converter/model/ArchInfo.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ordo {

class CheckVisitor : public ArchInfoVisitor {
public:
    void Visitinstruction(Instruction *instruction) override;
    void VisitInstructionType(InstructionType *type) override;
    void checkInstructionFormat(Instruction *instruction);
    // Throws orvane::ToolError with every finding when there is any.
    void reportFormatMismatches() const;

private:
    void nameOperandType(Instruction *instruction);

    std::unordered_set<const InstructionType *> metTypes;
    // Per instruction type: the key of an operand type's format to the first operand type
    // created with it, so that the first match in creation order is found at once.
    std::unordered_map<const InstructionType *, std::unordered_map<std::string, std::string>>
        operandTypeByFormat;
    std::multimap<int, std::string> findings;
};

// Runs the checks over the model; throws orvane::ToolError with the report on any finding.
void checkArchitecture(const std::vector<InstructionType *> &types,
                       const std::vector<Instruction *> &instructions);

} // namespace ordo

#endif
