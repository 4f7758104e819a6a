// Actions for the wires, statements and expressions of stage blocks and handling blocks: wire
// declarations, operand reads, the single-assignment rule, typing, function calls checked
// against the resource models, throws and the warning for wires never assigned.
#include "generator/core/desclang/ParseContext.h"

#include "generator/core/Allocate.h"
#include "generator/core/ArchParamFile.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/TextUtil.h"
#include "generator/core/Utility.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Plg {

namespace {

const char *const kUnit = "plgparse";

// A false result from pushBack is treated as running out of memory.
void pushName(List<String> &list, const char *name) {
    if (!list.pushBack(String(name)))
        throw MemoryError();
}

// A string literal becomes a vector as wide as its digits: "0101" has 4, giving the range 3 down
// to 0. Any other literal gets the default Type.
Type literalType(const LiteralValue &literal) {
    if (!literal.isString)
        return Type();
    const int digits = String(literal.bits).length();
    return Type(SIG_BITVECTOR, Range(digits - 1, 0));
}

const String &firstOf(const List<String> &list) { return *list.begin().get(); }

} // namespace

// Pairs wires with port names by position and looks the port types up by name. It stops at the end
// of the shorter list without failing, so callers must compare the two counts first. An unknown
// wire or port also gives false, but only a type mismatch puts the wire's name into
// errorArguments[5].
bool checkFunctionArgumentTypes(const List<String> &wires, const List<String> &portNames,
                                InstrVariableTable &variables, const List<PortInfo> &ports,
                                int stage) {
    std::unordered_map<std::string, const PortInfo *> byName;
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        byName.emplace(it.get()->name().c_str(), it.get());
    auto port = portNames.begin();
    for (auto wire = wires.begin(); !wire.atEnd() && !port.atEnd(); wire.next(), port.next()) {
        const VariableInfo *info = variables.find(*wire.get(), stage);
        const auto found = byName.find(port.get()->c_str());
        if (!info || found == byName.end())
            return false;
        if (!found->second->type().isCompatible(info->type())) {
            errorArguments[5] = *wire.get();
            return false;
        }
    }
    return true;
}

int ParseContext::actFirstWire() {
    blockStartLine = lineNumber;
    return 0;
}

int ParseContext::actWireDecl(const char *name, bool ranged, int msb, int lsb) {
    const String wire(name);
    // Only a reversed range is refused: 3 down to 5 fails, while 0 down to 0 passes as a one-bit
    // vector.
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
    // Global wires are checked against their own table only. A stage wire is checked against its
    // stage and, in an instruction, against the global wires too; a handling block skips that
    // second test. Two stages may therefore use the same wire name.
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

// ---- wire lookup and reads ----

VariableInfo *ParseContext::findWire(const String &name) {
    // The stage table is searched before the global one. Without a working table every name counts
    // as unknown.
    return workVariables ? workVariables->find(name, currentStage) : nullptr;
}

int ParseContext::raiseWire(int code, const String &wire) {
    setBlockArguments();
    errorArguments[3] = wire;
    return raise(code);
}

int ParseContext::raiseOperand() {
    // The handler's name in a handling block, the instruction's otherwise.
    setBlockArguments();
    return raise(81);
}

// Gives the wire only if it exists (else 79) and has a value (else 82). Stage 0 marks a wire
// without a value, and assignWire sets the stage as each statement is handled, so a read handled
// before the assignment fails.
int ParseContext::readWire(const String &name, VariableInfo *&wire) {
    wire = findWire(name);
    if (!wire)
        return raiseWire(79, name);
    if (wire->assignedStage() == 0)
        return raiseWire(82, name);
    return 0;
}

int ParseContext::readCondition(const String &name) {
    VariableInfo *wire = nullptr;
    if (int code = readWire(name, wire))
        return code;
    // A condition has to be a scalar wire; a vector raises 91.
    if (wire->type().isVector())
        return raiseWire(91, name);
    return 0;
}

// The order decides which error is reported: if a has no value and b does not exist, the result is
// 79 for b, not 82 for a.
int ParseContext::lookUpPair(const String &a, const String &b, VariableInfo *&wa,
                             VariableInfo *&wb) {
    // Both are looked up before either is tested for a value.
    wa = findWire(a);
    if (!wa)
        return raiseWire(79, a);
    wb = findWire(b);
    if (!wb)
        return raiseWire(79, b);
    if (wa->assignedStage() == 0)
        return raiseWire(82, a);
    if (wb->assignedStage() == 0)
        return raiseWire(82, b);
    return 0;
}

// ---- target lists ----

void ParseContext::setTargets(const char *first) {
    targets.clear();
    pushName(targets, first);
}

void ParseContext::addTarget(const char *name) { pushName(targets, name); }
void ParseContext::clearTargets() { targets.clear(); }

// Used by the statements that assign exactly one wire: several targets raise 77, none raises 76. A
// wire that already has a stage raises 80, which enforces single assignment. Nothing is marked
// here, so a caller can still fail its type check and leave the target unassigned.
int ParseContext::singleTarget(VariableInfo *&target) {
    if (targets.size() != 1) {
        setBlockArguments();
        return raise(targets.size() > 1 ? 77 : 76);
    }
    const String &name = firstOf(targets);
    target = findWire(name);
    if (!target)
        return raiseWire(79, name);
    if (target->assignedStage() != 0)
        return raiseWire(80, name);
    return 0;
}

// The stage recorded here is what makes the wire readable and bars a second assignment, so
// currentStage must not be 0. The release hands the expression over to the wire, which deletes it
// later.
void ParseContext::assignWire(VariableInfo &wire, std::unique_ptr<ExpBase> expression) {
    wire.setAssignedStage(currentStage);
    wire.setDefinition(expression.release());
}

// ---- expressions ----

int ParseContext::startOperandList(const char *first) {
    concatOperands.clear();
    return addOperand(first);
}

int ParseContext::addOperand(const char *name) { return appendReadWire(concatOperands, name); }

void ParseContext::startArguments() { callArguments.clear(); }

int ParseContext::addArgument(const char *name) { return appendReadWire(callArguments, name); }

// The name is added only after the read check, so the operand and argument lists hold only wires
// that had a value when they were listed.
int ParseContext::appendReadWire(List<String> &list, const char *name) {
    VariableInfo *wire = nullptr;
    if (int code = readWire(name, wire))
        return code;
    pushName(list, name);
    return 0;
}

// The expression actions leave their result in currentExpression, where actAssignment picks it up
// once the target is known.
int ParseContext::actOperand(const char *a) {
    VariableInfo *wire = nullptr;
    if (int code = readWire(a, wire))
        return code;
    currentExpression = makeOwned<ExpVariableRef>(a, wire->type());
    return 0;
}

template <class Exp> int ParseContext::actBitBinary(const char *a, const char *b) {
    VariableInfo *wa = nullptr;
    VariableInfo *wb = nullptr;
    if (int code = lookUpPair(a, b, wa, wb))
        return code;
    // Both operands need equal types here, which is tested with != and not with isCompatible as
    // elsewhere. The result takes that same type.
    if (wa->type() != wb->type())
        return raiseOperand();
    currentExpression = makeOwned<Exp>(a, b, wa->type());
    return 0;
}

int ParseContext::actBitAnd(const char *a, const char *b) { return actBitBinary<ExpBitAnd>(a, b); }

int ParseContext::actBitOr(const char *a, const char *b) { return actBitBinary<ExpBitOr>(a, b); }

int ParseContext::actBitNot(const char *a) {
    VariableInfo *wire = nullptr;
    if (int code = readWire(a, wire))
        return code;
    currentExpression = makeOwned<ExpBitNot>(a, wire->type());
    return 0;
}

int ParseContext::actCompare(bool equal, const char *a, const LiteralValue &literal) {
    VariableInfo *wire = nullptr;
    if (int code = readWire(a, wire))
        return code;
    // The literal gets its type from its own digits, so comparing with "0101" needs a wire
    // compatible with the range 3 down to 0.
    const BinLiteral value(literal.bits, literalType(literal));
    if (!wire->type().isCompatible(value.type()))
        return raiseOperand();
    if (equal)
        currentExpression = makeOwned<ExpCmpEqual>(a, value);
    else
        currentExpression = makeOwned<ExpCmpNotEqual>(a, value);
    return 0;
}

int ParseContext::actConcat() {
    // The operands were read as they were listed; widths add up, saturated.
    std::int64_t width = 0;
    for (auto it = concatOperands.begin(); !it.atEnd(); it.next()) {
        const VariableInfo *wire = findWire(*it.get());
        if (wire)
            width += wire->type().width();
    }
    // Widths 8 and 4 add up to 12, giving the range 11 down to 0. The sum is kept in 64 bits and
    // capped at INT32_MAX, so the cast below cannot overflow.
    if (width > INT32_MAX)
        width = INT32_MAX;
    const Type type(SIG_BITVECTOR, Range(static_cast<std::int32_t>(width - 1), 0));
    currentExpression = makeOwned<ExpConcat>(concatOperands, type);
    return 0;
}

int ParseContext::actBitSelect(const char *a, int index) {
    VariableInfo *wire = nullptr;
    if (int code = readWire(a, wire))
        return code;
    const Type &type = wire->type();
    if (!type.isVector())
        return raiseWire(88, a);
    // The index is a declared bit number, not an offset: on a wire with the range 7 down to 4,
    // index 5 is accepted and index 3 raises 89.
    if (index < type.range().lsb() || index > type.range().msb())
        return raiseWire(89, a);
    currentExpression = makeOwned<ExpBitSelect>(a, index);
    return 0;
}

int ParseContext::actPartSelect(const char *a, int upper, int lower) {
    VariableInfo *wire = nullptr;
    if (int code = readWire(a, wire))
        return code;
    const Type &type = wire->type();
    if (!type.isVector())
        return raiseWire(88, a);
    // A reversed selection is reported as 90 before the bounds are tested. Equal bounds are
    // allowed and select one bit.
    if (upper < lower)
        return raiseWire(90, a);
    const Range &range = type.range();
    if (upper < range.lsb() || upper > range.msb() || lower < range.lsb() || lower > range.msb())
        return raiseWire(89, a);
    currentExpression = makeOwned<ExpPartSelect>(a, upper, lower);
    return 0;
}

int ParseContext::actLiteral(const LiteralValue &literal) {
    currentExpression = makeOwned<ExpBinLiteral>(BinLiteral(literal.bits, literalType(literal)));
    return 0;
}

// Keeps the names until callAssignment checks them. Clearing the condition stops one left by an
// earlier conditional call from applying to this call, so actConditionalCall has to run after this
// action. The arguments are not touched here; startArguments empties them.
int ParseContext::actFunctionCall(const char *resource, const char *function) {
    callResource = resource;
    callFunction = function;
    callCondition.clear();
    currentExpression.reset();
    return 0;
}

// ---- statements ----

int ParseContext::actAssignment(bool isCall) {
    // A call checks its targets against the function's outputs and may have several or none, so it
    // skips the single-target path below.
    if (isCall)
        return callAssignment();
    VariableInfo *target = nullptr;
    if (int code = singleTarget(target))
        return code;
    // An assignment that is not a call needs an expression built beforehand. The move below
    // empties currentExpression, so the next assignment cannot reuse it.
    if (!currentExpression)
        throw InternalError(kUnit, 5210);
    if (!target->type().isCompatible(currentExpression->type())) {
        setBlockArguments();
        return raise(78);
    }
    assignWire(*target, std::move(currentExpression));
    return 0;
}

// The condition is stored before it is checked because callAssignment copies callCondition into
// the recorded execution.
int ParseContext::actConditionalCall(const char *condition) {
    callCondition = condition;
    if (int code = readCondition(callCondition))
        return code;
    return callAssignment();
}

// Handles a call with its targets: it records the execution for the current stage, finds the
// resource and function, checks arguments and then outputs, and finally assigns each target. The
// execution is recorded first, so it stays in the stage's list even when a later check raises an
// error.
int ParseContext::callAssignment() {
    FuncExecInfo exec;
    exec.resource = callResource;
    exec.function = callFunction;
    exec.arguments = callArguments;
    exec.condition = callCondition;
    if (!stageExecs[static_cast<std::size_t>(currentStage)].pushBack(exec))
        throw MemoryError();

    auto resource = ResourceTable.find(callResource);
    if (resource.atEnd()) {
        setBlockArguments();
        errorArguments[3] = callResource;
        return raise(83);
    }
    const ResourceInfo &info = *resource.value();
    // Adds the resource and function names to the block's arguments for the errors about the call
    // itself.
    auto raiseCall = [&](int code) {
        setBlockArguments();
        errorArguments[3] = callResource;
        errorArguments[4] = callFunction;
        return raise(code);
    };
    auto function = info.functions.find(callFunction);
    if (function.atEnd())
        return raiseCall(84);
    const FunctionInfo &f = *function.value();
    // The counts must agree before the types are compared, since checkFunctionArgumentTypes
    // ignores surplus entries. For a function with 2 inputs, 3 arguments raise 86 and 1 argument
    // raises 85.
    if (f.inputs().size() < callArguments.size())
        return raiseCall(86);
    if (f.inputs().size() > callArguments.size())
        return raiseCall(85);
    if (!checkFunctionArgumentTypes(callArguments, f.inputs(), *workVariables, info.ports,
                                    currentStage))
        return raiseCall(87);
    // Filled in once for the three target errors that follow: too many targets, too few, or a
    // wrong type.
    setBlockArguments();
    if (f.outputs().size() < targets.size())
        return raise(77);
    if (f.outputs().size() > targets.size())
        return raise(76);
    // An unknown target wire fails this check as well and is reported as 78. That is why a missing
    // wire in the loop below counts as an internal error.
    if (!checkFunctionArgumentTypes(targets, f.outputs(), *workVariables, info.ports, currentStage))
        return raise(78);
    // The index tells which output a target receives: with two targets the first gets 0 and the
    // second 1. Each target is marked as soon as it is handled, so naming the same wire twice
    // raises 80 on the second pass.
    int index = 0;
    for (auto it = targets.begin(); !it.atEnd(); it.next(), ++index) {
        VariableInfo *target = findWire(*it.get());
        if (!target)
            throw InternalError(kUnit, 5330);
        if (target->assignedStage() != 0)
            return raiseWire(80, *it.get());
        assignWire(*target, makeOwned<ExpFuncExec>(callResource, callFunction, callArguments, index,
                                                   Type()));
    }
    return 0;
}

// Checks run in the order condition, the two values, then the target, and the first failure is the
// one reported. The two values need only compatible types, and the result takes the type of a.
int ParseContext::actAlternative(const char *condition, const char *a, const char *b) {
    if (int code = readCondition(condition))
        return code;
    VariableInfo *wa = nullptr;
    VariableInfo *wb = nullptr;
    if (int code = lookUpPair(a, b, wa, wb))
        return code;
    if (!wa->type().isCompatible(wb->type())) {
        setBlockArguments();
        errorArguments[3] = a;
        errorArguments[4] = b;
        return raise(92);
    }
    VariableInfo *target = nullptr;
    if (int code = singleTarget(target))
        return code;
    // The target must fit the selected values, as in a plain assignment.
    if (!target->type().isCompatible(wa->type())) {
        setBlockArguments();
        return raise(78);
    }
    assignWire(*target, makeOwned<ExpAlternative>(condition, a, b, wa->type()));
    return 0;
}

// Finds the type of the program counter by following its "read" function to the port that function
// outputs. A missing resource or function raises 46, anything other than one output 47, and an
// output that names no port 48. The error arguments are set up front because all three share them.
int ParseContext::savedPcType(Type &type) {
    errorArguments[0] = inInterruptBehavior ? currentInterruptName : currentInstrName;
    errorArguments[1] = relativeLine();
    const ResourceInfo *pc = nullptr;
    // Stops at the first program counter in table order.
    for (auto it = ResourceTable.begin(); !it.atEnd() && !pc; it.next())
        if (it.value()->usage == RESUSG_PROGCOUNTER)
            pc = it.value();
    if (!pc)
        return raise(46);
    auto read = pc->functions.find("read");
    if (read.atEnd())
        return raise(46);
    const List<String> &outputs = read.value()->outputs();
    if (outputs.size() != 1)
        return raise(47);
    const String &portName = firstOf(outputs);
    for (auto it = pc->ports.begin(); !it.atEnd(); it.next()) {
        if (it.get()->name() == portName) {
            type = it.get()->type();
            return 0;
        }
    }
    return raise(48);
}

int ParseContext::actSavedPc() {
    VariableInfo *target = nullptr;
    if (int code = singleTarget(target))
        return code;
    Type type;
    if (int code = savedPcType(type))
        return code;
    // The target is checked against the program counter's port type, so the saved value and the
    // wire agree in type.
    if (!target->type().isCompatible(type)) {
        setBlockArguments();
        return raise(78);
    }
    assignWire(*target, makeOwned<ExpSavedPc>(type));
    return 0;
}

int ParseContext::actDSOffset() {
    VariableInfo *target = nullptr;
    if (int code = singleTarget(target))
        return code;
    const int slots = numDelayedSlots();
    // Fewer than two delay slots need only the default Type. Otherwise the vector is wide enough
    // to hold the slot count itself: 2 slots need 2 bits, range 1 down to 0, and 4 slots need 3
    // bits, range 2 down to 0.
    const Type type = slots < 2 ? Type() : Type(SIG_BITVECTOR, Range(bitsNeeded(slots) - 1, 0));
    if (!target->type().isCompatible(type)) {
        setBlockArguments();
        return raise(78);
    }
    assignWire(*target, makeOwned<ExpDSOffset>(type));
    return 0;
}

// Registers a throw of an internal interrupt from the current instruction and stage. The checks
// all come before the interrupt's own data is changed, so a refused throw leaves its stage and
// throw sites as they were.
int ParseContext::actThrow(const char *interrupt, const char *condition) {
    const String name(interrupt);
    currentInterruptName = name;
    auto setThrowArguments = [&]() {
        errorArguments[0] = currentInstrName;
        errorArguments[1] = intToString(currentStage);
        errorArguments[2] = relativeLine();
        errorArguments[3] = name;
    };
    auto entry = InterruptTable.find(name);
    if (entry.atEnd()) {
        setThrowArguments();
        return raise(107);
    }
    InterruptInfo &info = *entry.value();
    if (info.type() != INTR_INTERNAL) {
        setThrowArguments();
        return raise(108);
    }
    auto *internal = dynamic_cast<InternalIntrSpecificInfo *>(info.specific());
    // The cast also gives null when there is no specific info at all.
    if (!internal)
        return raise(26);
    if (internal->causeType() == CAUSE_DECODE_ERROR) {
        setThrowArguments();
        return raise(109);
    }
    // Each instruction can throw a given interrupt once; a repeat in the same stage raises 110,
    // and one in another stage falls to the test below.
    const bool thrownHere = !internal->throwSites().find(currentInstrName).atEnd();
    if (thrownHere && internal->stage() == currentStage) {
        setThrowArguments();
        return raise(110);
    }
    // Stage -1 means nothing has thrown the interrupt yet. The first throw fixes the stage for all
    // later ones: after a throw in stage 3, one in stage 4 raises 111 and lists the instructions
    // that already throw it.
    if (internal->stage() != -1 && internal->stage() != currentStage) {
        setThrowArguments();
        errorArguments[4] = intToString(internal->stage());
        String sites;
        for (auto it = internal->throwSites().begin(); !it.atEnd(); it.next()) {
            if (sites.length() > 0)
                sites.append(", ");
            sites.append(*it.get());
        }
        errorArguments[5] = sites;
        return raise(111);
    }
    if (condition) {
        if (int code = readCondition(condition))
            return code;
    }
    // Set only after the condition has passed, so a throw with a bad condition does not claim the
    // stage. An unconditional throw is stored with an empty condition.
    if (internal->stage() == -1)
        internal->setStage(currentStage);
    if (!internal->throwSites().insert(currentInstrName, String(condition ? condition : "")))
        throw MemoryError();
    return 0;
}

// ---- wires never assigned ----

void ParseContext::warnWireTable(VariableTable &table, const String &where) {
    // Warns about each wire without an assigned stage and removes it from the table. The test
    // looks at assignment only, so a wire that is assigned but never read gives no warning.
    auto it = table.begin();
    while (!it.atEnd()) {
        // The iterator moves on before the erase, so the loop does not have to step from a removed
        // entry.
        auto current = it;
        it.next();
        if (current.value()->assignedStage() != 0)
            continue;
        diagnostics_.message(
            std::string("pilgo: warning: the following variable was never used: ") +
            current.get()->c_str() + ": " + where.c_str() + ".\n");
        table.erase(current);
    }
}

// Has to run after the block's statements, because a wire not yet assigned would be removed. A
// handling block keeps its wires in stage table 1; an instruction has its global table and one per
// stage.
void ParseContext::warnUnusedVariables() {
    if (inInterruptBehavior) {
        VariableTable *table = workVariables ? workVariables->stageTable(1) : nullptr;
        if (!table)
            throw InternalError(kUnit, 5791);
        String where("interrupt: ");
        where.append(currentInterruptName);
        warnWireTable(*table, where);
        return;
    }
    if (!workVariables)
        throw InternalError(kUnit, 5692);
    String where("instruction: ");
    where.append(currentInstrName);
    warnWireTable(workVariables->globalTable(), where);
    for (int s = 1; s <= numStages; ++s) {
        VariableTable *table = workVariables->stageTable(s);
        // Null here means numStages is larger than the number of tables in workVariables, which is
        // treated as an internal error.
        if (!table)
            throw InternalError(kUnit, 5742);
        String stageWhere(where);
        stageWhere.append(", stage: ");
        stageWhere.append(intToString(s));
        warnWireTable(*table, stageWhere);
    }
}

} // namespace Plg
