// Actions for interrupt declarations and interrupt handling blocks.
#include "generator/core/desclang/ParseContext.h"

#include "generator/core/ErrorReport.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/TextUtil.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace Plg {

namespace {

// Turns the null result of a nothrow allocation into MemoryError, so callers get a record or an
// exception. It returns the base type so that one variable in actInterruptDecl can hold each kind.
template <class T, class... Args>
std::unique_ptr<TypeSpecificIntrInfo> makeRecord(const Args &...args) {
    T *record = new (std::nothrow) T(args...);
    if (!record)
        throw MemoryError();
    return std::unique_ptr<TypeSpecificIntrInfo>(record);
}

} // namespace

// Clearing the name makes raiseInterruptSyntax fall back to the keyword until actInterruptName
// stores the new name. The kept line is the origin of the relative line in those messages.
void ParseContext::actInterruptKeyword(const char *keyword) {
    interruptKeyword = keyword;
    interruptKeywordLine = lineNumber;
    currentInterruptName.clear();
}

namespace {

// Indexed by interrupt type, and the order of the entries is also the order that actInterruptPlace
// demands. Entries and type values must change together.
const char *const kDeclarationKeywords[] = {"reset_interrupt", "nonmaskable_interrupt",
                                            "external_interrupt", "internal_interrupt"};

} // namespace

// Compares the type with that of the previous declaration. A smaller type is out of order: type 1
// after type 2 reports nonmaskable_interrupt after external_interrupt. An equal type is a repeat,
// allowed for internal interrupts alone. Both cases raise 27, and only an accepted declaration
// becomes the new "last" one.
int ParseContext::actInterruptPlace(int type, const char *name) {
    std::string wrong;
    if (type < lastInterruptType)
        wrong = std::string(kDeclarationKeywords[type]) + " after the " +
                kDeclarationKeywords[lastInterruptType] + " `" + lastInterruptName.c_str() +
                "': the declarations come in the order reset_interrupt, nonmaskable_interrupt, "
                "external_interrupt, internal_interrupt";
    else if (type == lastInterruptType && type != INTR_INTERNAL)
        wrong = std::string("a second ") + kDeclarationKeywords[type] + " after `" +
                lastInterruptName.c_str() + "': only internal_interrupt may come more than once";
    if (!wrong.empty())
        return raiseInterruptSyntax(27, wrong.c_str());
    lastInterruptType = type;
    lastInterruptName = name;
    return 0;
}

int ParseContext::actInterruptName(const char *name) {
    currentInterruptName = name;
    return 0;
}

int ParseContext::actActiveValue(const char *bit, bool &value) {
    if (std::strcmp(bit, "1") == 0)
        value = true;
    else if (std::strcmp(bit, "0") == 0)
        value = false;
    else
        return raise(26);
    return 0;
}

// The cause must be a one-bit input of the processor that is neither a clock nor a data port. An
// unknown port raises 96, an unsuitable one 97.
int ParseContext::actCauseCondition(const char *port) {
    const PortInfo *info = findExternalPort(port);
    if (!info)
        return raise(96, {currentInterruptName, port});
    if (info->direction() != DIR_IN || info->attribute() == PORT_CLOCK ||
        info->attribute() == PORT_DATA || info->type().isVector())
        return raise(97, {currentInterruptName, port});
    return 0;
}

int ParseContext::actNoMask() {
    // The mask member is shared by successive declarations; without this reset an interrupt with
    // no mask would take over the condition of an earlier one.
    mask = MaskCondition();
    return 0;
}

// Finds the port through which the mask is read and checks the bit position against that port's
// type. A position of -1 means that no bit was given. The mask member is written only after all
// tests have passed, and actInterruptDecl then copies it into the record.
int ParseContext::actMaskCondition(const char *resource, int bitPosition, bool activeValue) {
    const ResourceInfo *info = ResourceTable.find(resource).value();
    if (!info)
        return raise(98, {currentInterruptName, resource});
    if (info->usage != RESUSG_STATUSREG && info->usage != RESUSG_MASKREG &&
        info->usage != RESUSG_REGISTER)
        return raise(99, {currentInterruptName, resource});
    // The mask value is taken from the single output of the resource's "read" function; with none
    // or several outputs it would be unclear which port to use.
    const FunctionInfo *read = info->functions.find("read").value();
    if (!read || read->outputs().size() != 1)
        return raise(100, {currentInterruptName, resource});
    const String &readPort = *read->outputs().begin().get();
    // The function gives only a port name, so the port list is searched for the type. The loop
    // stops at the first match.
    const PortInfo *port = nullptr;
    for (auto it = info->ports.begin(); !it.atEnd() && !port; it.next())
        if (it.get()->name() == readPort)
            port = it.get();
    if (!port)
        return raise(26);
    const Range &range = port->type().range();
    // A vector needs an explicit bit inside its range: with lsb 0 and msb 7, bit 8 raises 101 with
    // the arguments 8, 0 and 7, and no bit raises 102.
    if (port->type().isVector()) {
        if (bitPosition == -1)
            return raise(102, {currentInterruptName, resource});
        if (bitPosition < range.lsb() || bitPosition > range.msb())
            return raise(101, {currentInterruptName, intToString(bitPosition),
                               intToString(range.lsb()), intToString(range.msb())});
    } else {
        if (bitPosition != -1 && bitPosition != 0)
            return raise(103, {currentInterruptName, resource});
        // Bit 0 of a one-bit port is the same as no bit, so both are stored as -1.
        bitPosition = -1;
    }
    mask.maskRegister = resource;
    mask.readPort = readPort;
    mask.bitPosition = bitPosition;
    mask.activeValue = activeValue;
    mask.absent = false;
    return 0;
}

// Builds the record for the interrupt's kind and files it under its name. Reset and nonmaskable
// interrupts carry no mask; external and internal ones take the one left by actNoMask or
// actMaskCondition, which must therefore run first. The cause type matters for internal interrupts
// only.
int ParseContext::actInterruptDecl(int type, const char *name, const char *port, bool activeValue,
                                   int causeType) {
    if (!InterruptTable.find(name).atEnd()) {
        errorArguments[0] = name;
        return raise(93);
    }
    std::unique_ptr<TypeSpecificIntrInfo> specific;
    switch (type) {
    case INTR_RESET:
        specific = makeRecord<ResetIntrSpecificInfo>(String(port), activeValue);
        break;
    case INTR_NONMASKABLE:
        specific = makeRecord<NonMaskableIntrSpecificInfo>(String(port), activeValue);
        break;
    case INTR_EXTERNAL:
        specific = makeRecord<ExternalIntrSpecificInfo>(String(port), activeValue, mask);
        break;
    default:
        // The first internal interrupt of the decode_error kind is remembered by name.
        if (causeType == CAUSE_DECODE_ERROR && decodeErrorInterrupt.length() > 0) {
            errorArguments[0] = name;
            errorArguments[1] = decodeErrorInterrupt;
            return raise(95);
        }
        if (causeType == CAUSE_DECODE_ERROR)
            decodeErrorInterrupt = name;
        specific = makeRecord<InternalIntrSpecificInfo>(causeType, mask);
        break;
    }
    // The table stores a clone; this record ends with the action.
    const InterruptInfo info(type, specific.release());
    InterruptTable.insert(name, info);
    return 0;
}

// Opens a handling block for an interrupt that is declared (else 104) and has no block yet (else
// 105). A handler is treated as a behaviour with a single stage, so its wires and calls are kept
// at index 1.
int ParseContext::actHandlerHead(const char *name) {
    if (InterruptTable.find(name).atEnd())
        return raise(104, {name});
    if (!InterruptBehaviorTable.find(name).atEnd())
        return raise(105, {name});
    makeWorkTables(1);
    inInterruptBehavior = true;
    inGlobalPart = false;
    currentStage = 1;
    return 0;
}

int ParseContext::actHandlerWires(bool hasWires) {
    workVariables->setStageTable(1, stageWires[1]);
    if (!hasWires)
        blockStartLine = lineNumber;
    return 0;
}

// Copies the handler's results out of the work tables before they are freed. The key is
// currentInterruptName, so actInterruptName must have stored this handler's name beforehand.
int ParseContext::actHandlerEnd() {
    warnUnusedVariables();
    InterruptBehavior behavior;
    behavior.variables = *workVariables->stageTable(1);
    behavior.funcExecs = stageExecs[1];
    InterruptBehaviorTable.insert(currentInterruptName, behavior);
    freeWorkTables();
    inInterruptBehavior = false;
    return 0;
}

// Requires a handling block for each declared interrupt and reports the first one without. A
// description with no interrupts passes.
int ParseContext::actHandlerList() {
    for (auto it = InterruptTable.begin(); !it.atEnd(); it.next()) {
        if (InterruptBehaviorTable.find(*it.get()).atEnd()) {
            errorArguments[0] = *it.get();
            return raise(106);
        }
    }
    return 0;
}

} // namespace Plg
