// The writer of the assembler description: one resource table per register class, the
// instruction types with their operand types and addressing modes, and every instruction
// with its fields.
#ifndef ORDO_ASMDESCWRITER_H
#define ORDO_ASMDESCWRITER_H

#include "common/assembler_description.h"
#include "converter/model/ArchInfo.h"

#include <ostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace ordo {

// Adds what it visits to the description's tables, refusing what the assembler could not
// read back.
class AsmDescVisitor : public ArchInfoVisitor {
public:
    explicit AsmDescVisitor(orvane::asmdesc::Description &tables) : description(tables) {}
    void VisitStorage(Storage *storage) override;
    void VisitInstructionType(InstructionType *type) override;
    void VisitBitField(BitField *field) override;
    void Visitinstruction(Instruction *instruction) override;

    // The first operand whose fields the assembler could not fill from it, or that shares a
    // mode spanning several fields with another operand of its type, as the message that
    // refuses the model; empty when there is none. Found while the types are visited and
    // reported once everything else has been checked.
    const std::string &unjoinableOperand() const { return unjoinable; }

private:
    orvane::asmdesc::Mode modeBlock(InstructionType *type, const BitField *field,
                                    const std::string &operandType);
    orvane::asmdesc::Mode groupedMode(InstructionType *type, const BitField *field,
                                      const std::string &operandType);
    void noteUnjoinable(InstructionType *type, const std::string &operandType,
                        const std::string &item, const std::vector<const BitField *> &fields);
    void noteTwoOperandsOfMode(InstructionType *type, const std::string &operandType,
                               const std::string &item, const std::string &second, int mode);

    orvane::asmdesc::Description &description;
    std::string registerClass;
    std::unordered_set<std::string> registersOfClass; // of the open class
    std::unordered_set<std::string> closedClasses;
    std::unordered_set<std::string> writtenClasses;
    std::string fieldValue;
    std::string unjoinable;
};

class AsmDescWriter {
public:
    // Composes the whole description in memory; throws orvane::ToolError on a model that
    // cannot be written so that the assembler reads it back.
    AsmDescWriter(std::ostream &output, const std::vector<Storage *> &storages,
                  const std::vector<InstructionType *> &types,
                  const std::vector<Instruction *> &instructions);
    // Copies the composed text to the output.
    void flush();

private:
    std::ostream &output;
    std::ostringstream body;
};

} // namespace ordo

#endif
