// The processor state machine instance and the interrupt pipeline: the per-stage interrupt
// requests, and the request, code, saved PC and delay-slot offset carried stage by stage to
// the state machine and to the interrupt routines.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/core/Utility.h"
#include "generator/hdl/ProcessorFSMComponent.h"
#include "generator/hdl/RegisterComponent.h"

namespace Plg {

using namespace ctrl;

namespace {

void connect(ComponentInstance &instance, HDLPort *port, HDLNamedObject *actual) {
    PortConnection connection;
    connection.port = port;
    connection.actual = actual;
    if (!instance.connections.pushBack(connection))
        throw MemoryError();
}

} // namespace

void ControllerComponent::makeRegister(const String &instanceName, HDLSignal *enable,
                                       HDLSignal *din, HDLSignal *dout) {
    RegisterComponent *reg = partSource().registerComponent(din->type());
    ComponentInstance instance;
    instance.name = instanceName;
    toUpperCase(instance.name);
    instance.component = reg;
    connect(instance, reg->rst(), rstPort_);
    connect(instance, reg->clk(), clkPort_);
    connect(instance, reg->enb(), enable);
    connect(instance, reg->din(), din);
    connect(instance, reg->dout(), dout);
    addInstance(instance);
}

void ControllerComponent::makeProcessorFsmInstance() {
    interruptHandlingSignal_ = newSignal("interrupt_handling", Type());
    fetchEnbSignal_ = newSignal("fetch_enb", Type());
    intrDetectedSignal_ = newSignal("intr_detected", Type());
    intrPendingSignal_ = newSignal("intr_pending", Type());
    intrCancelSignal_ = newSignal("intr_cancel", Type());
    intrRequestSignal_ = newSignal("intr_request", Type());

    ProcessorFSMComponent *fsm = partSource().processorFsmComponent();
    ComponentInstance instance;
    instance.name = "UA_PROCFSM";
    instance.component = fsm;
    connect(instance, fsm->clk(), clkPort_);
    connect(instance, fsm->rst(), rstPort_);
    connect(instance, fsm->intrReq(), intrRequestSignal_);
    connect(instance, fsm->intrDetect(), intrDetectedSignal_);
    connect(instance, fsm->intrHandling(), interruptHandlingSignal_);
    connect(instance, fsm->intrPending(), intrPendingSignal_);
    connect(instance, fsm->intrCancel(), intrCancelSignal_);
    connect(instance, fsm->fetchEnb(), fetchEnbSignal_);
    addInstance(instance);
}

void ControllerComponent::makeInterruptPipeline() {
    makeInterruptPipelineSignals();
    makeInterruptRequestLogic();
    appendComment("interrupt pipeline logic");
    makeSlotRequestSignals();
    makeInterruptCodeInputs();
    makeInterruptRequestChain();
    makeSavedPcAndOffset();
    HDLSignal *handlingX = newSignal("intr_handling_x", Type());
    appendAssignment(handlingX, bitNot(id(interruptHandlingSignal_)));
    makeInterruptPipelineRegisters(handlingX);
    makeProcessorFsmInputs();
    appendEmptyLine();
}

void ControllerComponent::makeInterruptPipelineSignals() {
    const int n = stageCount();
    const Type &codeType = interruptCodeType(3924);
    intrCodeSignal_ = newSignal("intr_code", codeType);
    const Type pcType = savedPcOutput_->type();
    const Type offsetType = dsOffsetOutput_->type();

    // The families, each for S_1..S_last (and LAST where the table has it). Nothing enters
    // the pipeline in front of the first stage: its entries are declared, and neither driven
    // nor read, but where its instruction can be a delay slot, whose saved address and offset
    // keep the slot's mark and whose request feeds the requests among the slots. That request
    // is declared only there; elsewhere its list holds a null.
    const PcWrites &writes = pcWrites();
    const bool fetchSlot = writes.lastSlotStage() >= 1;
    auto family = [&](const char *prefix, const Type &type, bool withFirst, int last, bool withLast,
                      List<HDLSignal *> &out) {
        for (int i = 1; i <= last; ++i) {
            HDLSignal *signal =
                i > 1 || withFirst ? newSignal(prefixed(prefix, stageName(i)), type) : nullptr;
            if (!out.pushBack(signal))
                throw MemoryError();
        }
        if (withLast && !out.pushBack(newSignal(concat(prefix, "LAST"), type)))
            throw MemoryError();
    };
    // Only the requests of the stages ahead of a branch with delay slots are read: a request
    // among its slots is one of them.
    family("intrpipe_code_in_", codeType, true, n, true, intrpipeCodeInSignals_);
    family("intrpipe_code_", codeType, true, n, true, intrpipeCodeSignals_);
    family("intrpipe_req_in_", Type(), true, n, false, intrpipeReqInSignals_);
    family("intrpipe_req_", Type(), fetchSlot, n, false, intrpipeReqSignals_);
    family("any_intr_req_", Type(), true, writes.lastSlotStage(), false, anyIntrReqSignals_);
    family("intrpipe_saved_pc_in_", pcType, true, n, true, intrpipeSavedPcInSignals_);
    family("intrpipe_saved_pc_", pcType, true, n, true, intrpipeSavedPcSignals_);
    family("intrpipe_ds_offset_in_", offsetType, true, n, true, intrpipeDsOffsetInSignals_);
    family("intrpipe_ds_offset_", offsetType, true, n, true, intrpipeDsOffsetSignals_);
    // Of the branch history only the first stage's input is left, declared as the others.
    newSignal(prefixed("branch_history_in_", stageName(1)), Type());
    for (int j : writes.slotBranchStages)
        intrReqInsideDbsSignals_[j] =
            newSignal(prefixed("intr_req_inside_DBS_", stageName(j)), Type());
}

void ControllerComponent::makeInterruptRequestLogic() {
    const int n = stageCount();
    if (!resetIntrDetected_)
        throw InternalError("Plg_ControllerComponent", 4192);
    appendComment("interrupt request logic");
    for (int i = 1; i <= n; ++i) {
        HDLExpression *request = id(at(internalIntrReqSignals_, i));
        if (i == 1 && externalIntrDetected_)
            request = bitOr(request, id(externalIntrDetected_));
        // The last stage takes the non-maskable and reset requests; with a single stage that
        // is the first stage too, so the state machine still sees them.
        if (i == n) {
            if (nonMaskableIntrDetected_)
                request = bitOr(request, id(nonMaskableIntrDetected_));
            request = bitOr(request, id(resetIntrDetected_));
        }
        appendAssignment(at(intrReqSignals_, i), request);
    }
    appendEmptyLine();
}

// With delay slots, an interrupt request among the slots of a branch in stage j: the request
// of an instruction with fewer than the slots' number of instructions between it and the
// branch. An interrupt in a slot stops the slot alone: the branch and the older slots
// complete. A taken branch with such a request does not cancel a pending interrupt.
void ControllerComponent::makeSlotRequestSignals() {
    if (anyIntrReqSignals_.size() == 0)
        return;
    appendAssignment(at(intrpipeReqSignals_, 1), id(constBit0Signal_));
    for (int j = 1; j <= anyIntrReqSignals_.size(); ++j)
        appendAssignment(at(anyIntrReqSignals_, j),
                         bitOr(id(at(intrpipeReqSignals_, j)), id(at(intrAccSignals_, j))));
    for (const auto &inside : intrReqInsideDbsSignals_)
        appendAssignment(inside.second, slotRequests(inside.first));
}

// Code input of the register behind each stage.
// Each instruction carries its own code: an interrupt in a delay slot is the slot's.
void ControllerComponent::makeInterruptCodeInputs() {
    const int n = stageCount();
    const Type &codeType = interruptCodeType(3924);
    for (int f = 1; f <= n; ++f) {
        HDLExpression *base;
        if (f == 1) {
            base = zeros(codeType);
            if (externalIntrDetected_)
                base = select(
                    boolAnd(isOne(id(at(intrAccSignals_, 1))), isOne(id(externalIntrDetected_))),
                    id(interruptCode(externalIntrName_, 4414)), base);
        } else {
            base = id(at(intrpipeCodeSignals_, f));
        }
        HDLExpression *code = select(
            boolAnd(isOne(id(at(intrAccSignals_, f))), isOne(id(at(internalIntrReqSignals_, f)))),
            id(at(intrCodeDetectedSignals_, f)), base);
        if (f == n) {
            if (nonMaskableIntrDetected_)
                code = select(isOne(id(nonMaskableIntrDetected_)),
                              id(interruptCode(nonMaskableIntrName_, 4539)), code);
            if (intrCodeConstants_.find(resetIntrName_).atEnd())
                throw InternalError("Plg_ControllerComponent", 4560);
            code = select(isOne(id(resetIntrDetected_)), id(interruptCode(resetIntrName_, 4577)),
                          code);
        }
        appendAssignment(at(intrpipeCodeInSignals_, f + 1), code);
    }
}

// Request input of the register behind each stage.
void ControllerComponent::makeInterruptRequestChain() {
    const int n = stageCount();
    // A request in a delay slot stays with the slot, which saves its branch's address
    // (makeSavedPcAndOffset).
    for (int f = 1; f <= n; ++f) {
        HDLExpression *request = id(at(intrAccSignals_, f));
        if (f >= 2)
            request = bitOr(request, bitAnd(bitAnd(id(at(intrpipeReqSignals_, f)),
                                                   bitNot(id(at(doStallSignals_, f)))),
                                            bitNot(id(at(doFlushSignals_, f)))));
        if (f == n) {
            appendAssignment(intrRequestSignal_, request);
            break;
        }
        appendAssignment(at(intrpipeReqInSignals_, f + 1), request);
    }
}

void ControllerComponent::makeSavedPcAndOffset() {
    const int n = stageCount();
    if (numDelayedSlots() > 0) {
        makeSlotMarks();
        makeSlotMarkInputs();
        appendAssignment(savedPcOutput_, id(at(intrpipeSavedPcSignals_, n + 1)));
        appendAssignment(dsOffsetOutput_, id(at(intrpipeDsOffsetSignals_, n + 1)));
        return;
    }
    // Saved PC.
    appendAssignment(at(intrpipeSavedPcInSignals_, 2), id(pcInput_.first()));
    for (int f = 2; f <= n; ++f) {
        HDLExpression *value = id(at(intrpipeSavedPcSignals_, f));
        // The non-maskable request stops the oldest instruction in the pipeline, which need
        // not be in the last stage: behind a taken branch the last stages hold empty slots.
        if (f == n && nonMaskableIntrDetected_) {
            HDLExpression *oldest = id(pcInput_.first());
            for (int k = 2; k <= n; ++k)
                oldest = select(isOne(id(at(validStageSignals_, k))),
                                id(at(intrpipeSavedPcSignals_, k)), oldest);
            value = select(isOne(id(nonMaskableIntrDetected_)), oldest, value);
        }
        appendAssignment(at(intrpipeSavedPcInSignals_, f + 1), value);
    }
    appendAssignment(savedPcOutput_, id(at(intrpipeSavedPcSignals_, n + 1)));

    // Without delay slots the offset stays 0.
    appendAssignment(at(intrpipeDsOffsetInSignals_, 2), zeros(dsOffsetOutput_->type()));
    for (int f = 2; f <= n; ++f)
        appendAssignment(at(intrpipeDsOffsetInSignals_, f + 1),
                         id(at(intrpipeDsOffsetSignals_, f)));
    appendAssignment(dsOffsetOutput_, id(at(intrpipeDsOffsetSignals_, n + 1)));
}

// The registers between the stages; the last ones hold while an interrupt is handled.
void ControllerComponent::makeInterruptPipelineRegisters(HDLSignal *handlingX) {
    const int n = stageCount();
    auto position = [&](int f) { return f == n ? String("LAST") : stageName(f + 1); };
    auto enable = [&](int f) { return f == n ? handlingX : at(piperegEnbSignals_, f + 1); };
    for (int f = 1; f <= n; ++f)
        makeRegister(concat("UA_INTRPIPE_CODE_", position(f)), enable(f),
                     at(intrpipeCodeInSignals_, f + 1), at(intrpipeCodeSignals_, f + 1));
    for (int f = 1; f < n; ++f)
        makeRegister(concat("UA_INTRPIPE_REQ_", position(f)), enable(f),
                     at(intrpipeReqInSignals_, f + 1), at(intrpipeReqSignals_, f + 1));
    // The saved address and the offset; the fetch stage's pair holds the mark of a delay slot
    // that waits there.
    const bool fetchMarks = slotMarkSignals_.count(1) != 0;
    auto marked = [&](const char *prefix, const List<HDLSignal *> &in,
                      const List<HDLSignal *> &out) {
        if (fetchMarks)
            makeRegister(concat(prefix, stageName(1)), constBit1Signal_, at(in, 1), at(out, 1));
        for (int f = 1; f <= n; ++f)
            makeRegister(concat(prefix, position(f)), slotMarkEnable(f + 1, handlingX),
                         at(in, f + 1), at(out, f + 1));
    };
    marked("UA_INTRPIPE_SAVEDPC_", intrpipeSavedPcInSignals_, intrpipeSavedPcSignals_);
    marked("UA_INTRPIPE_DSOFFSET_", intrpipeDsOffsetInSignals_, intrpipeDsOffsetSignals_);
}

// intr_code, intr_detected and intr_cancel for the state machine.
void ControllerComponent::makeProcessorFsmInputs() {
    const int n = stageCount();
    if (intrCodeConstants_.find(resetIntrName_).atEnd())
        throw InternalError("Plg_ControllerComponent", 5131);
    appendAssignment(intrCodeSignal_, id(at(intrpipeCodeSignals_, n + 1)));

    if (!resetIntrDetected_)
        throw InternalError("Plg_ControllerComponent", 5166);
    HDLExpression *detected = id(resetIntrDetected_);
    if (nonMaskableIntrDetected_)
        detected = bitOr(detected, id(nonMaskableIntrDetected_));
    for (int k = 1; k <= n; ++k)
        detected =
            bitOr(detected, bitAnd(id(at(intrAccSignals_, k)), bitNot(id(at(doStallSignals_, k)))));
    appendAssignment(intrDetectedSignal_, detected);

    HDLExpression *cancel = nullptr;
    for (int k = 1; k <= n; ++k) {
        HDLExpression *branch = id(at(branchAccSignals_, k));
        auto inside = intrReqInsideDbsSignals_.find(k);
        if (inside != intrReqInsideDbsSignals_.end())
            branch = bitAnd(branch, bitNot(id(inside->second)));
        cancel = orOnto(cancel, branch);
    }
    appendAssignment(intrCancelSignal_, bitAnd(cancel, id(intrPendingSignal_)));
}

} // namespace Plg
