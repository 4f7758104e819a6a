// Pipeline control: per stage, the interrupt, stall and branch requests are reduced to the
// oldest request of each kind, arbitrated between the kinds, and turned into stall, flush,
// register-enable, valid, first-cycle and advance signals.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/hdl/RegisterComponent.h"

#include <string>

namespace Plg {

using namespace ctrl;

void ControllerComponent::appendAssignment(HDLWritableNamedObject *target, HDLExpression *value) {
    if (!target)
        throw InternalError("Plg_ControllerComponent", 141);
    appendStatement(elements()->createAssignment(target, value));
}

void ControllerComponent::appendComment(const char *text) {
    appendStatement(elements()->createCommentLine(text, 0));
}

void ControllerComponent::appendEmptyLine() { appendStatement(elements()->createEmptyLine()); }

HDLSignal *ControllerComponent::newStageSignal(const char *prefix, int stage,
                                               List<HDLSignal *> &family) {
    HDLSignal *signal = newSignal(prefixed(prefix, stageName(stage)), Type());
    if (!family.pushBack(signal))
        throw MemoryError();
    return signal;
}

void ControllerComponent::addRegisterInstance(const String &name, const Type &type,
                                              HDLReadableNamedObject *enb,
                                              HDLReadableNamedObject *din,
                                              HDLWritableNamedObject *dout) {
    RegisterComponent *reg = partSource().registerComponent(type);
    ComponentInstance instance;
    instance.name = name;
    toUpperCase(instance.name);
    instance.component = reg;
    const PortConnection connections[] = {{reg->rst(), rstPort_},
                                          {reg->clk(), clkPort_},
                                          {reg->enb(), enb},
                                          {reg->din(), din},
                                          {reg->dout(), dout}};
    for (const PortConnection &c : connections)
        if (!instance.connections.pushBack(c))
            throw MemoryError();
    addInstance(instance);
}

// The delay slots must leave at least the branching stage itself in the pipeline.
void ControllerComponent::checkDelayedSlots() {
    const int n = stageCount();
    const int d = numDelayedSlots();
    if (d < 0 || d > n - 1)
        throw generationError("num_delayed_slots (" + std::to_string(d) +
                              ") must be less than the number of pipeline stages (" +
                              std::to_string(n) + ").");
}

namespace {

struct Family {
    const char *prefix;
    List<HDLSignal *> &list;
};

} // namespace

void ControllerComponent::makePipelineControl() {
    checkDelayedSlots();
    const int n = stageCount();
    const Family requests[] = {{"internal_intr_req_", internalIntrReqSignals_},
                               {"intr_req_", intrReqSignals_},
                               {"stall_req_", stallReqSignals_},
                               {"branch_req_", branchReqSignals_},
                               {"intr_nreq_", intrNreqSignals_},
                               {"stall_nreq_", stallNreqSignals_},
                               {"branch_nreq_", branchNreqSignals_},
                               {"intr_acc_", intrAccSignals_},
                               {"stall_acc_", stallAccSignals_},
                               {"branch_acc_", branchAccSignals_}};
    for (const Family &family : requests)
        for (int k = 1; k <= n; ++k)
            newStageSignal(family.prefix, k, family.list);
    makeLateBranchSignals();

    appendComment("always-true/false signal");
    constBit1Signal_ = newSignal("const_bit1", Type());
    constBit0Signal_ = newSignal("const_bit0", Type());
    appendAssignment(constBit1Signal_, bit1());
    appendAssignment(constBit0Signal_, bit0());
    appendEmptyLine();

    appendComment("pipeline control logic");
    makeRequestPriority();
    makeRequestArbitration();

    const Family control[] = {
        {"do_stall_", doStallSignals_},           {"do_flush_", doFlushSignals_},
        {"advance_stage_", advanceStageSignals_}, {"valid_stage_", validStageSignals_},
        {"pipereg_enb_", piperegEnbSignals_},     {"first_cycle_", firstCycleSignals_}};
    for (const Family &family : control)
        for (int k = 1; k <= n; ++k)
            newStageSignal(family.prefix, k, family.list);
    makeStallAndFlush();
    makeStageRegisters();
}

// Within one kind only the request of the oldest instruction (the latest stage) survives.
void ControllerComponent::makeRequestPriority() {
    const int n = stageCount();
    const Pair<List<HDLSignal *> *, List<HDLSignal *> *> kinds[] = {
        {&intrReqSignals_, &intrNreqSignals_},
        {&stallReqSignals_, &stallNreqSignals_},
        {&branchReqSignals_, &branchNreqSignals_}};
    for (const auto &kind : kinds) {
        for (int k = 1; k <= n; ++k) {
            HDLExpression *e = id(at(*kind.first(), k));
            for (int j = k + 1; j <= n; ++j)
                e = bitAnd(e, bitNot(id(at(*kind.first(), j))));
            appendAssignment(at(*kind.second(), k), e);
        }
        appendEmptyLine();
    }
}

// Between kinds: an interrupt yields to a stall at its stage or later and to a branch beyond
// the delay slots, a stall to a later interrupt and to a branch beyond the delay slots, a
// branch to an interrupt or a stall at its stage or later.
void ControllerComponent::makeRequestArbitration() {
    const int n = stageCount();
    const int slots = numDelayedSlots();
    // ~X for every stage j in [from, n].
    auto without = [&](HDLExpression *e, const List<HDLSignal *> &family, int from) {
        for (int j = from; j <= n; ++j)
            e = bitAnd(e, bitNot(id(at(family, j))));
        return e;
    };
    for (int k = 1; k <= n; ++k) {
        HDLExpression *e = id(at(intrNreqSignals_, k));
        e = without(e, stallNreqSignals_, k);
        e = without(e, branchNreqSignals_, k + slots + 1);
        appendAssignment(at(intrAccSignals_, k), e);
    }
    appendEmptyLine();
    // A stall yields to a branch with delay slots only when that branch flushes its stage.
    for (int k = 1; k <= n; ++k) {
        HDLExpression *e = id(at(stallNreqSignals_, k));
        e = without(e, intrNreqSignals_, k + 1);
        for (int j = k + slots + 1; j <= n; ++j)
            if (lateBranches_.count(j) == 0)
                e = bitAnd(e, bitNot(id(at(branchNreqSignals_, j))));
        auto yield = slotYieldSignals_.find(k);
        if (yield != slotYieldSignals_.end())
            e = bitAnd(e, bitNot(id(yield->second)));
        // The fetch stage's instruction, a branch's last delay slot, moves on with the branch.
        if (k == 1 && slotPassSignal_)
            e = bitAnd(e, bitNot(id(slotPassSignal_)));
        appendAssignment(at(stallAccSignals_, k), e);
    }
    appendEmptyLine();
    for (int k = 1; k <= n; ++k) {
        HDLExpression *e = id(at(branchNreqSignals_, k));
        e = without(e, intrNreqSignals_, k);
        e = without(e, stallNreqSignals_, k);
        appendAssignment(at(branchAccSignals_, k), e);
    }
    appendEmptyLine();
}

void ControllerComponent::makeStallAndFlush() {
    const int n = stageCount();
    const int slots = numDelayedSlots();
    // A stall holds its stage and every younger one; a branch waiting for its delay slots
    // holds the stages its hold signals name.
    for (int k = 1; k <= n; ++k) {
        HDLExpression *e = nullptr;
        for (int j = k; j <= n; ++j)
            e = orOnto(e, id(at(stallAccSignals_, j)));
        auto hold = slotHoldSignals_.find(k);
        if (hold != slotHoldSignals_.end())
            e = bitOr(e, id(hold->second));
        appendAssignment(at(doStallSignals_, k), e);
    }
    appendEmptyLine();
    // An interrupt flushes its stage and every younger one; a branch flushes what lies
    // behind its delay slots: without slots the stages behind it, with them the instructions
    // behind its slots.
    for (int k = 1; k <= n; ++k) {
        HDLExpression *e = nullptr;
        for (int j = k; j <= n; ++j)
            e = orOnto(e, id(at(intrAccSignals_, j)));
        for (int j = k + slots + 1; j <= n; ++j)
            if (lateBranches_.count(j) == 0)
                e = orOnto(e, id(at(branchAccSignals_, j)));
        if (HDLExpression *late = lateBranchFlushTerms(k, true))
            e = orOnto(e, late);
        appendAssignment(at(doFlushSignals_, k), e);
    }
    appendEmptyLine();
    // Stage 1 has no register of its own here, but its enable is read like every other
    // stage's, so it gets the same definition.
    for (int k = 1; k <= n; ++k)
        appendAssignment(at(piperegEnbSignals_, k),
                         bitOr(bitNot(id(at(doStallSignals_, k))), id(at(doFlushSignals_, k))));
    appendEmptyLine();
}

// The valid and first-cycle registers of every stage and the previous stall of the first.
void ControllerComponent::makeStageRegisters() {
    const int n = stageCount();
    appendAssignment(at(validStageSignals_, 1), id(fetchEnbSignal_));
    appendEmptyLine();
    for (int k = 2; k <= n; ++k)
        addRegisterInstance(prefixed("UA_VALID_", stageName(k)), Type(), at(piperegEnbSignals_, k),
                            at(advanceStageSignals_, k - 1), at(validStageSignals_, k));

    HDLSignal *prevStall = newStageSignal("prev_do_stall_", 1, prevDoStallSignals_);
    HDLSignal *kept = at(doStallSignals_, 1);
    if (slotPassSignal_) {
        // A fetch flushed while the stage is held starts again in the next cycle; otherwise
        // it would start only once the program counter's controls are free, and a branch
        // waiting for its last delay slot keeps them until that fetch has ended.
        kept = newSignal(prefixed("slot_fetch_kept_", stageName(1)), Type());
        appendAssignment(kept, bitAnd(id(at(doStallSignals_, 1)),
                                      bitNot(id(at(doFlushSignals_, 1)))));
    }
    addRegisterInstance(prefixed("UA_PREV_STALL_", stageName(1)), Type(), constBit1Signal_, kept,
                        prevStall);
    appendAssignment(at(firstCycleSignals_, 1),
                     bitAnd(id(at(validStageSignals_, 1)), bitNot(id(prevStall))));
    appendEmptyLine();
    for (int k = 2; k <= n; ++k)
        addRegisterInstance(prefixed("UA_FIRST_", stageName(k)), Type(), constBit1Signal_,
                            at(advanceStageSignals_, k - 1), at(firstCycleSignals_, k));
}

void ControllerComponent::makeAdvanceStage() {
    checkDelayedSlots();
    const int n = stageCount();
    for (int k = 1; k <= n; ++k) {
        HDLExpression *e =
            bitAnd(id(at(validStageSignals_, k)), bitNot(id(at(doStallSignals_, k))));
        e = bitAnd(e, bitNot(id(at(doFlushSignals_, k))));
        appendAssignment(at(advanceStageSignals_, k), e);
    }
    appendEmptyLine();
}

} // namespace Plg
