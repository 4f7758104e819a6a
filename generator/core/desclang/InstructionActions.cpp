// Actions for instructions: their names and types, opcode values and stage blocks.
#include "generator/core/desclang/ParseContext.h"

#include "generator/core/Allocate.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"

#include <cstring>

namespace Plg {

// Clearing the keyword ends the interrupt form of reportParseError; from here its messages name
// the instruction.
int ParseContext::actInstructionKeyword() {
    inInterruptBehavior = false;
    interruptKeyword.clear();
    return 0;
}

// Starts an instruction with empty work tables and flags. The opcode table can't be filled yet
// because the instruction type is read later, so opcodeTableMade is only reset here.
int ParseContext::actInstrName(const char *name) {
    if (instructionExists(name)) {
        errorArguments[0] = name;
        return raise(60);
    }
    currentInstrName = name;
    inGlobalPart = true;
    makeWorkTables(kDefaultStageCount);
    // Flag n stands for stage n; index 0 is unused.
    stageSeen.assign(static_cast<std::size_t>(numStages) + 1, 0);
    opcodeTable.clear();
    opcodeTableMade = false;
    return 0;
}

// Stored without a lookup; actInstructionDecl raises 61 for a type that does not exist.
int ParseContext::actInstrTypeRef(const char *name) {
    currentTypeName = name;
    return 0;
}

int ParseContext::actOpcodeAssignment(int fieldType, const char *field, const LiteralValue &value) {
    // Built on the first assignment, when currentTypeName is known, and then kept so that later
    // assignments add to the same table.
    if (!opcodeTableMade) {
        initOpcodeTable(opcodeTable, currentTypeName);
        opcodeTableMade = true;
    }
    errorArguments[0] = currentInstrName;
    errorArguments[1] = field;
    const bool opecode = fieldType == OPECODE;
    if (!fieldExists(currentTypeName, field, fieldType))
        return raise(opecode ? 62 : 64);
    // The literal needs one digit per bit of the field: a field 6 bits wide takes "000100" but
    // "100" is refused.
    if (fieldWidth(currentTypeName, field, fieldType) != static_cast<long>(std::strlen(value.bits)))
        return raise(opecode ? 63 : 65);
    OpcodeValue *entry = opcodeTable.find(field).value();
    if (!entry)
        return raise(26);
    // Empty bits mean "not assigned yet", so a second value for the same field raises 68.
    if (entry->bits.length() > 0)
        return raise(68);
    entry->bits = value.bits;
    return 0;
}

int ParseContext::actOpcodePartEnd() {
    // An instruction without a single assignment arrives here with no table; building it lets the
    // loop below report its first unset field.
    if (!opcodeTableMade) {
        initOpcodeTable(opcodeTable, currentTypeName);
        opcodeTableMade = true;
    }
    for (auto it = opcodeTable.begin(); !it.atEnd(); it.next()) {
        if (it.value()->bits.length() == 0) {
            errorArguments[0] = currentInstrName;
            errorArguments[1] = *it.get();
            return raise(66);
        }
    }
    blockStartLine = lineNumber;
    return 0;
}

int ParseContext::actAfterOpcodePart() {
    // Stage 0 stands for the part before the first stage block, until actStageNumber sets a real
    // stage.
    currentStage = 0;
    return 0;
}

int ParseContext::actGlobalWires() {
    workVariables->setGlobalTable(globalWires);
    return 0;
}

int ParseContext::actStageNumber(int n) {
    // The range test must come before stageSeen is indexed. With 5 stages the vector has 6
    // entries, so n = 6 would read past its end.
    if (n < 1 || n > numStages)
        return raise(71, {currentInstrName});
    if (stageSeen[static_cast<std::size_t>(n)])
        return raise(73, {currentInstrName});
    stageSeen[static_cast<std::size_t>(n)] = 1;
    inGlobalPart = false;
    currentStage = n;
    return 0;
}

int ParseContext::actStageBlockOpen() {
    blockStartLine = lineNumber + 1;
    return 0;
}

int ParseContext::actLocalWires(bool hasWires) {
    workVariables->setStageTable(currentStage, stageWires[static_cast<std::size_t>(currentStage)]);
    if (!hasWires)
        blockStartLine = lineNumber;
    return 0;
}

int ParseContext::actInstructionBodyEnd() {
    // A missing stage block raises 72, so each stage needs one even if it does nothing.
    for (int k = 1; k <= numStages; ++k) {
        if (!stageSeen[static_cast<std::size_t>(k)]) {
            errorArguments[0] = currentInstrName;
            return raise(72);
        }
    }
    currentStage = 1;
    pendingInstruction = makeOwned<InstrBehavior>();
    pendingInstruction->setOpcodes(opcodeTable);
    warnUnusedVariables();
    pendingInstruction->setVariables(*workVariables);
    StageFuncExecTable execs(kDefaultStageCount);
    for (int k = 1; k <= numStages; ++k)
        execs.set(k, stageExecs[static_cast<std::size_t>(k)]);
    pendingInstruction->setFuncExecs(execs);
    return 0;
}

int ParseContext::actInstructionDecl(const char *name, const char *type) {
    if (!instrTypeExists(type)) {
        errorArguments[0] = name;
        errorArguments[1] = type;
        return raise(61);
    }
    // The insertion comes before the reset and freeWorkTables, which drop the pending behaviour
    // and its work tables.
    if (!InstrTable.insert(name, *pendingInstruction))
        throw MemoryError();
    pendingInstruction.reset();
    freeWorkTables();
    return 0;
}

} // namespace Plg
