// Actions for the wires, statements and expressions of stage blocks and handling blocks.
//
// Wire declarations are complete. The statement and expression actions below are the seams
// for the behaviour checks (operand lookup, single assignment, typing, function-call and throw
// checks, expression building) and for warnUnusedVariables: until those are filled in, a
// statement is accepted as written and leaves the wires and executions unchanged.
#include "generator/core/desclang/ParseContext.h"

#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"

namespace Plg {

namespace {

void pushName(List<String> &list, const char *name) {
    if (!list.pushBack(String(name)))
        throw MemoryError();
}

} // namespace

int ParseContext::actFirstWire() {
    blockStartLine = lineNumber;
    return 0;
}

int ParseContext::actWireDecl(const char *name, bool ranged, int msb, int lsb) {
    const String wire(name);
    if (ranged && msb < lsb) {
        if (inGlobalPart) {
            errorArguments[0] = currentInstrName;
            errorArguments[1] = wire;
            return raise(70);
        }
        setBlockArguments();
        errorArguments[2] = wire;
        return raise(75);
    }
    const std::size_t stage = static_cast<std::size_t>(currentStage);
    if (inGlobalPart) {
        if (!globalWires.find(wire).atEnd()) {
            errorArguments[0] = currentInstrName;
            errorArguments[1] = wire;
            return raise(69);
        }
    } else if (!stageWires[stage].find(wire).atEnd() ||
               (!inInterruptBehavior && !globalWires.find(wire).atEnd())) {
        // A stage wire may not hide a global one.
        setBlockArguments();
        errorArguments[2] = wire;
        return raise(74);
    }
    const Type type = ranged ? Type(SIG_BITVECTOR, Range(msb, lsb)) : Type();
    VariableTable &table = inGlobalPart ? globalWires : stageWires[stage];
    if (!table.insert(wire, VariableInfo(type)))
        throw MemoryError();
    return 0;
}

void ParseContext::setTargets(const char *first) {
    targets.clear();
    pushName(targets, first);
}

void ParseContext::addTarget(const char *name) { pushName(targets, name); }
void ParseContext::clearTargets() { targets.clear(); }

void ParseContext::startOperandList(const char *first) {
    concatOperands.clear();
    pushName(concatOperands, first);
}

void ParseContext::addOperand(const char *name) { pushName(concatOperands, name); }
void ParseContext::startArguments() { callArguments.clear(); }
void ParseContext::addArgument(const char *name) { pushName(callArguments, name); }

int ParseContext::actOperand(const char *) { return 0; }
int ParseContext::actBitAnd(const char *, const char *) { return 0; }
int ParseContext::actBitOr(const char *, const char *) { return 0; }
int ParseContext::actBitNot(const char *) { return 0; }
int ParseContext::actCompare(bool, const char *, const LiteralValue &) { return 0; }
int ParseContext::actConcat() { return 0; }
int ParseContext::actBitSelect(const char *, int) { return 0; }
int ParseContext::actPartSelect(const char *, int, int) { return 0; }
int ParseContext::actLiteral(const LiteralValue &) { return 0; }

int ParseContext::actFunctionCall(const char *resource, const char *function) {
    callResource = resource;
    callFunction = function;
    callCondition.clear();
    return 0;
}

int ParseContext::actAssignment(bool) { return 0; }

int ParseContext::actConditionalCall(const char *condition) {
    callCondition = condition;
    return 0;
}

int ParseContext::actAlternative(const char *, const char *, const char *) { return 0; }
int ParseContext::actSavedPc() { return 0; }
int ParseContext::actDSOffset() { return 0; }

int ParseContext::actThrow(const char *interrupt, const char *) {
    currentInterruptName = interrupt;
    return 0;
}

void ParseContext::warnUnusedVariables() {}

} // namespace Plg
