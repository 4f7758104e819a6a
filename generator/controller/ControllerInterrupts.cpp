// The controller's interrupt inputs (request inputs, code constants, mask-register inputs) and
// the detection sections: reset, non-maskable, external and internal interrupts.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/core/Utility.h"

#include <string>
#include <vector>

namespace Plg {

using namespace ctrl;

namespace {

// Declares the controller's interrupt inputs and code constants, then emits the logic that turns
// requests and throws into one detected signal per interrupt handled. The input and code tables
// are filled first, because the term helpers and the detection sections look names up in them and
// raise an internal error on a miss. The non-maskable section also reads the state machine's
// signals, so makeProcessorFsmInstance has to run before it. A reset interrupt is required, while
// an absent non-maskable or external one leaves a null signal that the pipeline logic tests for.
const int MAX_INTERRUPTS = 255;

// The width of the interrupt codes: the smallest k >= 1 with 2^k >= count.
int codeWidth(int count) {
    // Starting at 1 gives a lone interrupt a one-bit code. For a count of 5 the loop tests 2, 4
    // and 8 and returns 3; for a count of 4 it returns 2. The shift cannot overflow, since
    // makeInterruptCodes refuses counts above MAX_INTERRUPTS first.
    int width = 1;
    while ((1 << width) < count)
        ++width;
    return width;
}

// The first declared interrupt of a type, or the end.
InterruptMap::Iterator firstOfType(const InterruptMap *interrupts, int type) {
    for (auto it = interrupts->begin(); !it.atEnd(); it.next())
        if (it.value()->type() == type)
            return it;
    // A default-built iterator stands for the end. The callers use the same value when there is no
    // interrupt table, so a single atEnd() test covers both cases.
    return InterruptMap::Iterator();
}

} // namespace

// Ports and constants -------------------------------------------------------------------

void ControllerComponent::makeInterruptRequestInput(const String &interruptName,
                                                    const String &causePort) {
    // At most a reset, a non-maskable and an external interrupt have request inputs.
    String port = causePort;
    // Ports are compared through upper-case copies, so `irq` and `IRQ` count as the same port. The
    // spelling given by the caller is kept for the input's name and for the table.
    toUpperCase(port);
    for (auto it = intrRequestInputs_.begin(); !it.atEnd(); it.next()) {
        String other = it.value()->port();
        toUpperCase(other);
        if (other == port)
            throw generationError(std::string("the interrupts `") +
                                  it.value()->resource().c_str() + "' and `" +
                                  interruptName.c_str() + "' share the request port `" +
                                  causePort.c_str() + "'; each interrupt needs a port of its own.");
    }
    // The table is keyed by the input, with the interrupt and its port as the value. Finding an
    // input by interrupt name goes through intrRequestInputIndex_ instead, which requestTerm
    // reads.
    HDLInPort *input = newInPort(concat("intreq_", causePort), Type(), PORT_CTRL);
    if (!intrRequestInputs_.insert(input, ResrcPortPair(interruptName, causePort)))
        throw MemoryError();
    // The first input of an interrupt answers for it.
    if (intrRequestInputIndex_.find(interruptName).atEnd() &&
        !intrRequestInputIndex_.insert(interruptName, input))
        throw MemoryError();
}

void ControllerComponent::makeInterruptRequestInputs() {
    if (!interrupts_)
        return;
    for (auto it = interrupts_->begin(); !it.atEnd(); it.next()) {
        const InterruptInfo &info = *it.value();
        // Each of these types keeps its cause port in its own specific-info class, hence one cast
        // per case. A failed cast means that the type and the info disagree, which is an internal
        // error and not one in the user's description.
        switch (info.type()) {
        case INTR_RESET: {
            auto *reset = dynamic_cast<const ResetIntrSpecificInfo *>(info.specific());
            if (!reset)
                throw InternalError("Plg_ControllerComponent", 1462);
            makeInterruptRequestInput(*it.get(), reset->causePort());
            break;
        }
        case INTR_EXTERNAL: {
            auto *external = dynamic_cast<const ExternalIntrSpecificInfo *>(info.specific());
            if (!external)
                throw InternalError("Plg_ControllerComponent", 1475);
            makeInterruptRequestInput(*it.get(), external->causePort());
            break;
        }
        case INTR_NONMASKABLE: {
            auto *nmi = dynamic_cast<const NonMaskableIntrSpecificInfo *>(info.specific());
            if (!nmi)
                throw InternalError("Plg_ControllerComponent", 1488);
            makeInterruptRequestInput(*it.get(), nmi->causePort());
            break;
        }
        // Internal interrupts get no request input: they are raised by throwing instructions or by
        // a decode error, see collectInternalInterrupts.
        default:
            break;
        }
    }
}

void ControllerComponent::makeInterruptCodes() {
    if (!interrupts_)
        return;
    const int count = interrupts_->size();
    if (count > MAX_INTERRUPTS)
        throw InternalError("Plg_ControllerComponent", 9506);
    // All codes share one width, so that they can be selected into the same signal. Five
    // interrupts give width 3, the range 2 down to 0 and the codes 0 to 4.
    const int width = codeWidth(count);
    const Type type(SIG_BITVECTOR, Range(width - 1, 0));
    // The code is the interrupt's position in the table's iteration order, so adding or reordering
    // interrupts can change the codes of others.
    int index = 0;
    for (auto it = interrupts_->begin(); !it.atEnd(); it.next(), ++index) {
        HDLConstant *constant =
            newConstant(concat("INTR_", *it.get()), type, binaryString(index, width));
        if (!intrCodeConstants_.insert(*it.get(), constant))
            throw MemoryError();
    }
}

void ControllerComponent::makeMaskRegisterInputs() {
    for (auto it = resources_->begin(); !it.atEnd(); it.next()) {
        const ResourceInfo &info = *it.value();
        // Status registers are included because a mask condition may name a bit in one of them as
        // well.
        if (info.usage != RESUSG_MASKREG && info.usage != RESUSG_STATUSREG)
            continue;
        auto read = info.functions.find("read");
        if (read.atEnd())
            throw generationError(
                "the resource specified as a Mask Register does not have 'read' function.");
        // Exactly one output is needed because its name becomes part of the input's name and of
        // the key under which maskTerm finds the input.
        const List<String> &outputs = read.value()->outputs();
        if (outputs.size() != 1)
            throw generationError("illegal specification of 'read' function exported by the "
                                  "Mask Register resource.");
        const String &outputName = *outputs.begin().get();
        const PortInfo *port = findResourcePort(*it.get(), outputName);
        // The read function was found in the resource's own description, so an output without a
        // port is an inconsistency between tables and is reported as an internal error.
        if (!port)
            throw InternalError("Plg_ControllerComponent", 1553);
        HDLInPort *input =
            newInPort(concat("datain_", *it.get(), "_", outputName), port->type(), PORT_DATA);
        if (!maskRegisterInputs_.insert(input, ResrcPortPair(*it.get(), outputName)))
            throw MemoryError();
    }
}

// Terms ---------------------------------------------------------------------------------

HDLExpression *ControllerComponent::maskTerm(const MaskCondition &mask,
                                             int missingInputLine) const {
    // Null means that no mask applies; the callers then leave the operand out of the conjunction.
    if (mask.absent)
        return nullptr;
    // The inputs are the keys of the table, so the register and port pair has to be searched for
    // among the values.
    const ResrcPortPair key(mask.maskRegister, mask.readPort);
    HDLInPort *input = nullptr;
    for (auto it = maskRegisterInputs_.begin(); !it.atEnd(); it.next())
        if (*it.value() == key) {
            input = *it.get();
            break;
        }
    if (!input)
        throw InternalError("Plg_ControllerComponent", missingInputLine);
    // A negative bit position selects the whole input, any other position a single bit of it.
    HDLExpression *term = mask.bitPosition < 0
                              ? static_cast<HDLExpression *>(id(input))
                              : elements()->createBitSelect(input, mask.bitPosition);
    // The active value is the one that blocks the interrupt, so the term is 1 while the interrupt
    // may pass. With an active value of 1, a mask bit of 1 gives 0 and stops the request. This is
    // the opposite polarity to requestTerm.
    return mask.activeValue ? bitNot(term) : term;
}

// Yields a term that is 1 while the interrupt is requested, inverting the input when the request
// is active low. The caller passes the number to report if the interrupt has no input, which tells
// the callers apart.
HDLExpression *ControllerComponent::requestTerm(const String &interruptName, bool activeValue,
                                                int missingInputLine) const {
    auto it = intrRequestInputIndex_.find(interruptName);
    if (it.atEnd())
        throw InternalError("Plg_ControllerComponent", missingInputLine);
    HDLExpression *term = id(*it.value());
    return activeValue ? term : bitNot(term);
}

const Type &ControllerComponent::interruptCodeType(int line) const {
    if (intrCodeConstants_.size() == 0)
        throw InternalError("Plg_ControllerComponent", line);
    // makeInterruptCodes gives every constant the same type, so the first one can answer for all.
    // It must have run before, or the table is empty and this raises an error.
    return (*intrCodeConstants_.begin().value())->type();
}

HDLConstant *ControllerComponent::interruptCode(const String &interruptName, int line) const {
    auto it = intrCodeConstants_.find(interruptName);
    if (it.atEnd())
        throw InternalError("Plg_ControllerComponent", line);
    return *it.value();
}

// Detection -----------------------------------------------------------------------------

void ControllerComponent::makeResetInterruptDetection() {
    auto it = interrupts_ ? firstOfType(interrupts_, INTR_RESET) : InterruptMap::Iterator();
    // Unlike the other kinds, a missing reset is an error: the request logic and the state machine
    // inputs use its detected signal unconditionally.
    if (it.atEnd())
        throw InternalError("Plg_ControllerComponent", 2726);
    auto *reset = dynamic_cast<const ResetIntrSpecificInfo *>(it.value()->specific());
    if (!reset)
        throw InternalError("Plg_ControllerComponent", 2739);
    resetIntrName_ = *it.get();
    resetIntrDetected_ = newSignal(concat("intr_", resetIntrName_, "_detected"), Type());
    // The request is taken as it is, with neither a mask nor a valid-stage condition, so a reset
    // is detected even when the pipeline is empty.
    HDLExpression *term = requestTerm(resetIntrName_, reset->activeValue(), 2761);
    appendStatement(elements()->createCommentLine("reset interrupt detection logic", 0));
    appendStatement(elements()->createAssignment(resetIntrDetected_, term));
    appendStatement(elements()->createEmptyLine());
}

void ControllerComponent::makeNonMaskableInterruptDetection() {
    auto it = interrupts_ ? firstOfType(interrupts_, INTR_NONMASKABLE) : InterruptMap::Iterator();
    if (it.atEnd()) {
        // The null signal tells the request, code and saved-address logic to leave out their
        // non-maskable terms.
        nonMaskableIntrDetected_ = nullptr;
        return;
    }
    auto *nmi = dynamic_cast<const NonMaskableIntrSpecificInfo *>(it.value()->specific());
    if (!nmi)
        throw InternalError("Plg_ControllerComponent", 2851);
    nonMaskableIntrName_ = *it.get();
    nonMaskableIntrDetected_ =
        newSignal(concat("intr_", nonMaskableIntrName_, "_detected"), Type());
    // A request is kept until the state machine takes it (in normal execution or while it
    // waits for a request), so that one seen while the last stage waits is not lost. It is
    // detected once the state machine has left its reset state: there the reset's routine
    // comes next whatever else is requested, and the kept request stops the first
    // instruction it fetches.
    HDLSignal *requested = newSignal(concat("intr_", nonMaskableIntrName_, "_requested"), Type());
    // The held bit feeds back into the request. If the input is 1 for a single cycle and the
    // request is not taken, held_in is 1, held is 1 in the next cycle and requested stays 1. Once
    // it is taken, held_in drops to 0 and the bit clears one clock later, unless the input is
    // active again by then.
    HDLSignal *held = newSignal(concat("intr_", nonMaskableIntrName_, "_held"), Type());
    HDLSignal *heldIn = newSignal(concat("intr_", nonMaskableIntrName_, "_held_in"), Type());
    appendStatement(elements()->createCommentLine("non maskable interrupt detection logic", 0));
    appendAssignment(requested,
                     bitOr(requestTerm(nonMaskableIntrName_, nmi->activeValue(), 2873), id(held)));
    // These three signals come from the state machine instance, and id() raises an error if they
    // have not been created yet.
    HDLExpression *pastReset =
        bitOr(bitOr(id(fetchEnbSignal_), id(intrPendingSignal_)), id(interruptHandlingSignal_));
    appendAssignment(nonMaskableIntrDetected_, bitAnd(id(requested), pastReset));
    // Interrupt handling is left out here, although it counts for detection above: a request seen
    // only while another interrupt is handled stays held for later.
    HDLExpression *taken =
        bitAnd(id(intrRequestSignal_), bitOr(id(fetchEnbSignal_), id(intrPendingSignal_)));
    appendAssignment(heldIn, bitAnd(id(requested), bitNot(taken)));
    // The register is always enabled, so the bit is updated on each clock even when the pipeline
    // stalls. It also breaks what would otherwise be a combinational loop from requested through
    // held_in back to requested.
    makeRegister(concat("UA_INTR_", nonMaskableIntrName_, "_HELD"), constBit1Signal_, heldIn, held);
    appendStatement(elements()->createEmptyLine());
}

void ControllerComponent::makeExternalInterruptDetection() {
    auto it = interrupts_ ? firstOfType(interrupts_, INTR_EXTERNAL) : InterruptMap::Iterator();
    if (it.atEnd()) {
        // Null makes the first stage's request and code logic omit the external interrupt.
        externalIntrDetected_ = nullptr;
        return;
    }
    auto *external = dynamic_cast<const ExternalIntrSpecificInfo *>(it.value()->specific());
    if (!external)
        throw InternalError("Plg_ControllerComponent", 2966);
    externalIntrName_ = *it.get();
    externalIntrDetected_ = newSignal(concat("intr_", externalIntrName_, "_detected"), Type());
    HDLExpression *request = requestTerm(externalIntrName_, external->activeValue(), 2988);
    HDLExpression *mask = maskTerm(external->mask(), 3038);
    appendStatement(elements()->createCommentLine("external interrupt detection logic", 0));
    // An external interrupt is attached to the instruction in stage 1, so it is detected only
    // while that stage holds a valid one. Nothing latches it here: a request that goes away before
    // then is not seen.
    HDLExpression *valid = id(at(validStageSignals_, 1));
    HDLExpression *value = mask ? bitAnd(bitAnd(request, mask), valid) : bitAnd(request, valid);
    appendStatement(elements()->createAssignment(externalIntrDetected_, value));
    appendStatement(elements()->createEmptyLine());
}

// The internal interrupts with their cause signals, and per stage (entry k-1 for stage k)
// the detection signals in declaration order and by interrupt name.
struct ControllerComponent::InternalDetection {
    using CauseMap = Map<HDLInPort *, Pair<Set<String>, HDLSignal *>>;
    // One internal interrupt while its logic is being built. The info pointer is borrowed from the
    // interrupt table. A null key in the causes stands for a throw without a condition.
    struct Interrupt {
        String name;
        const InternalIntrSpecificInfo *info;
        int stage; // where it is detected
        CauseMap causes;
        HDLSignal *detected;
    };
    std::vector<Interrupt> interrupts;
    std::vector<List<HDLSignal *>> stageSignals;
    std::vector<Map<String, HDLSignal *>> stageInterrupts;
};

void ControllerComponent::makeInternalInterruptDetection() {
    // This record lives only for this call. Collecting comes first because it creates the signals
    // that the later steps refer to.
    InternalDetection detection;
    collectInternalInterrupts(detection);

    // The cause signals are set by the decoder outputs from the instruction in the stage.
    for (const InternalDetection::Interrupt &c : detection.interrupts) {
        // A decode error has no throwing instructions, so there is no instruction set to register
        // for its signal.
        if (c.info->causeType() == CAUSE_DECODE_ERROR)
            continue;
        // The slot is taken by reference, so the conditions are added to the shared stage table,
        // from which the cause signals get their values.
        List<StageCondition> &list = tableSlot(stageConditions_, c.info->stage(), 3452);
        for (auto cause = c.causes.begin(); !cause.atEnd(); cause.next())
            if (!list.pushBack(StageCondition(cause.value()->second(), cause.value()->first())))
                throw MemoryError();
    }

    appendComment("internal interrupt detection logic");
    appendInternalDetection(detection);
    appendInternalStageRequests(detection);
    appendEmptyLine();
}

void ControllerComponent::collectInternalInterrupts(InternalDetection &detection) {
    const int n = stageCount();
    // Sized before the early return, because appendInternalStageRequests indexes an entry for
    // every stage, including those without an interrupt.
    detection.stageSignals.resize(n);
    detection.stageInterrupts.resize(n);
    if (!interrupts_)
        return;
    for (auto it = interrupts_->begin(); !it.atEnd(); it.next()) {
        if (it.value()->type() != INTR_INTERNAL)
            continue;
        auto *info = dynamic_cast<const InternalIntrSpecificInfo *>(it.value()->specific());
        if (!info)
            throw InternalError("Plg_ControllerComponent", 3160);
        // Stage 0 is a placeholder that both branches below replace; the range check further down
        // would reject it.
        InternalDetection::Interrupt c{*it.get(), info, 0, InternalDetection::CauseMap(), nullptr};
        if (info->causeType() == CAUSE_DECODE_ERROR) {
            c.stage = decodeStageIndex();
            decodeErrorSignal_ = newSignal("decode_error", Type());
            // The null key makes the decode error an unconditional cause, so
            // appendInternalDetection needs no special case for it.
            c.causes.insert(nullptr,
                            Pair<Set<String>, HDLSignal *>(Set<String>(), decodeErrorSignal_));
        } else {
            c.stage = info->stage();
            collectThrowSites(c.name, *info, c.causes);
        }
        c.detected = newSignal(concat("intr_", c.name, "_detected"), Type());
        if (!internalIntrDetected_.insert(c.name, c.detected))
            throw MemoryError();
        // Checked before the stage is used as an index: stages count from 1 and the vectors from
        // 0.
        if (c.stage < 1 || c.stage > n)
            throw InternalError("Plg_ControllerComponent", 141);
        if (!detection.stageSignals[c.stage - 1].pushBack(c.detected) ||
            !detection.stageInterrupts[c.stage - 1].insert(c.name, c.detected))
            throw MemoryError();
        // Moved last, since the name and the detected signal are still read by the inserts above.
        detection.interrupts.push_back(std::move(c));
    }
}

// One cause signal per condition input (null: unconditional), with the instructions that
// throw under it.
void ControllerComponent::collectThrowSites(
    const String &name, const InternalIntrSpecificInfo &info,
    Map<HDLInPort *, Pair<Set<String>, HDLSignal *>> &causes) {
    for (auto site = info.throwSites().begin(); !site.atEnd(); site.next()) {
        // An empty condition maps to the null key. Instructions that throw under the same
        // condition input therefore share one cause signal: if two share an input and a third
        // throws unconditionally, two signals result, not three.
        HDLInPort *key = site.value()->length() == 0
                             ? nullptr
                             : findConditionInput(*site.value(), *site.get(), info.stage());
        auto entry = causes.find(key);
        if (entry.atEnd()) {
            // The number is the size of the map before the insert, so the signals of one interrupt
            // are numbered 00, 01 and so on, which keeps their names distinct.
            HDLSignal *cause =
                newSignal(concat("cause_", name, "_inst_at_", stageName(info.stage()), "_",
                                 zeroFilledDecimal(causes.size(), 2)),
                          Type());
            if (!causes.insert(key, Pair<Set<String>, HDLSignal *>(Set<String>(), cause)))
                throw MemoryError();
            entry = causes.find(key);
            if (entry.atEnd())
                throw InternalError("Plg_ControllerComponent", 3261);
        }
        if (!entry.value()->first().insert(*site.get()))
            throw MemoryError();
    }
}

// Detection of each interrupt.
void ControllerComponent::appendInternalDetection(const InternalDetection &detection) {
    for (const InternalDetection::Interrupt &c : detection.interrupts) {
        // Null until the first term starts the chain. With an unconditional cause a and a cause b
        // under input x, the detected value is valid & (a | (b & x)), and then & mask if there is
        // one.
        HDLExpression *cause = nullptr;
        for (auto entry = c.causes.begin(); !entry.atEnd(); entry.next()) {
            HDLExpression *term = id(entry.value()->second());
            if (*entry.get())
                term = bitAnd(term, id(*entry.get()));
            cause = orOnto(cause, term);
        }
        HDLExpression *mask = maskTerm(c.info->mask(), 3701);
        // The stage's valid bit keeps an empty slot from raising an interrupt through whatever its
        // decoder outputs happen to be.
        HDLExpression *value = bitAnd(id(at(validStageSignals_, c.stage)), cause);
        if (mask)
            value = bitAnd(value, mask);
        appendAssignment(c.detected, value);
    }
}

// The internal request of each stage, and the code of the interrupt detected there: the one
// declared last wins.
void ControllerComponent::appendInternalStageRequests(const InternalDetection &detection) {
    const int n = stageCount();
    for (int i = 1; i <= n; ++i) {
        HDLExpression *request = nullptr;
        for (auto it = detection.stageSignals[i - 1].begin(); !it.atEnd(); it.next())
            request = orOnto(request, id(*it.get()));
        // A stage without internal interrupts is driven with a constant 0, because the request
        // logic reads this signal for every stage.
        appendAssignment(at(internalIntrReqSignals_, i), request ? request : bit0());
    }
    const Type &codeType = interruptCodeType(3831);
    for (int i = 1; i <= n; ++i) {
        HDLSignal *code = newSignal(prefixed("intr_code_detected_", stageName(i)), codeType);
        // Pushed in stage order, so that entry i belongs to stage i when makeInterruptCodeInputs
        // reads the list.
        if (!intrCodeDetectedSignals_.pushBack(code))
            throw MemoryError();
        // Zero is also the code of the first interrupt in the table, so this signal alone does not
        // tell whether anything was detected. makeInterruptCodeInputs uses it only where the
        // stage's internal request is 1.
        HDLExpression *value = zeros(codeType);
        // Each turn wraps the value so far as the else branch, so the last entry visited is tested
        // first. For A followed by B the result is B ? code(B) : (A ? code(A) : 0), and B wins
        // when both are detected.
        for (auto it = detection.stageInterrupts[i - 1].begin(); !it.atEnd(); it.next())
            value = select(isOne(id(*it.value())), id(interruptCode(*it.get(), 3871)), value);
        appendAssignment(code, value);
    }
}

} // namespace Plg
