// What an instruction in a delay slot saves when an interrupt stops it: the address where its
// branch restarts and the slot's number behind the branch. A branch marks its slots when it is
// accepted: the nearest instructions behind it, as many as there are delay slots, counting an
// instruction that an interrupt has already stopped (its request still travels down the
// pipeline) and skipping empty stages. The mark travels with the instruction in the interrupt
// pipeline's saved-address and offset registers, so an interrupt taken after the branch has
// left the pipeline still restarts at the branch; an instruction that waits in the fetch stage
// keeps its mark in that stage's own pair of registers. A slot that an older branch has marked
// keeps that mark: a branch in another's slot restarts at the other, and so do its own slots.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/core/Utility.h"

namespace Plg {

using namespace ctrl;

// Stage k holds an instruction, as a bit and as a test. An instruction that an interrupt has
// stopped is gone from its stage, but its request stands for it.
HDLExpression *ControllerComponent::heldBit(int k) {
    HDLExpression *valid = id(at(validStageSignals_, k));
    return k < 2 ? valid : bitOr(valid, id(at(intrpipeReqSignals_, k)));
}

HDLBooleanExp *ControllerComponent::heldTest(int k) {
    HDLBooleanExp *valid = isOne(id(at(validStageSignals_, k)));
    return k < 2 ? valid : boolOrOnto(valid, isOne(id(at(intrpipeReqSignals_, k))));
}

// At least `count' of the stages from..to hold an instruction; null: never; `always' set when
// that needs no test.
HDLExpression *ControllerComponent::atLeastHeld(int count, int from, int to, bool &always) {
    always = count <= 0;
    if (always || to - from + 1 < count)
        return nullptr;
    HDLExpression *with = heldBit(from);
    bool rest = false;
    if (HDLExpression *more = atLeastHeld(count - 1, from + 1, to, rest))
        with = bitAnd(with, more);
    HDLExpression *without = atLeastHeld(count, from + 1, to, rest);
    return without ? bitOr(with, without) : with;
}

// `term', while the instruction in stage k is a delay slot of a branch in stage j: fewer than
// the delay slots' number of the stages between them hold an instruction.
HDLExpression *ControllerComponent::amongSlots(HDLExpression *term, int k, int j) {
    bool always = false;
    HDLExpression *enough = atLeastHeld(numDelayedSlots(), k + 1, j - 1, always);
    return enough ? bitAnd(term, bitNot(enough)) : term;
}

// The requests among the delay slots of a branch in stage j (null: none can be).
HDLExpression *ControllerComponent::slotRequests(int j) {
    HDLExpression *requests = nullptr;
    for (int a = 1; a < j; ++a)
        requests = orOnto(requests, amongSlots(id(at(anyIntrReqSignals_, a)), a, j));
    return requests;
}

// The slot number of an instruction with `count' held stages between it and its branch so far,
// the stages from..to still to count (beyond the last slot it is no slot: any number does).
HDLExpression *ControllerComponent::slotNumber(int count, int from, int to) {
    if (from > to || count + 1 >= numDelayedSlots())
        return offsetLiteral(count + 1 < numDelayedSlots() ? count + 1 : numDelayedSlots());
    return select(heldTest(from), slotNumber(count + 1, from + 1, to),
                  slotNumber(count, from + 1, to));
}

HDLLiteral *ControllerComponent::offsetLiteral(int value) const {
    const Type type = dsOffsetOutput_->type();
    return literal(binaryString(value, type.width()), type);
}

HDLBooleanExp *ControllerComponent::unmarked(int k) const {
    const Type type = dsOffsetOutput_->type();
    return equals(id(at(intrpipeDsOffsetSignals_, k)), zeros(type));
}

// slot_branch_pc: the restart address of the branch accepted now. Per stage k with a branch
// stage after it, slot_mark_<S_k> (the stage's instruction becomes a delay slot now) and
// slot_number_<S_k> (its number), and from the second stage on slot_mark_enb_<S_k>, which also
// loads the mark into the registers of a stage that keeps its instruction.
void ControllerComponent::makeSlotMarks() {
    const int n = stageCount();
    const PcWrites &writes = pcWrites();
    const std::vector<int> &branches = writes.slotBranchStages;
    if (branches.empty())
        return;
    slotBranchPcSignal_ = newSignal("slot_branch_pc", savedPcOutput_->type());
    HDLExpression *pc = nullptr;
    for (int j : branches)
        pc =
            pc ? select(isOne(id(at(branchAccSignals_, j))), id(at(intrpipeSavedPcSignals_, j)), pc)
               : id(at(intrpipeSavedPcSignals_, j));
    appendAssignment(slotBranchPcSignal_, pc);

    for (int k = 1; k < n && k <= writes.lastSlotStage(); ++k) {
        HDLSignal *mark = newSignal(prefixed("slot_mark_", stageName(k)), Type());
        HDLSignal *number =
            newSignal(prefixed("slot_number_", stageName(k)), dsOffsetOutput_->type());
        slotMarkSignals_[k] = mark;
        slotNumberSignals_[k] = number;
        HDLExpression *accepted = nullptr;
        HDLExpression *numbered = offsetLiteral(0);
        for (int j : branches) {
            if (j <= k)
                continue;
            accepted = orOnto(accepted, amongSlots(id(at(branchAccSignals_, j)), k, j));
            numbered =
                select(isOne(id(at(branchAccSignals_, j))), slotNumber(0, k + 1, j - 1), numbered);
        }
        appendAssignment(mark, select(unmarked(k), bitAnd(heldBit(k), accepted), bit0()));
        appendAssignment(number, numbered);
        if (k >= 2) {
            HDLSignal *enable = newSignal(prefixed("slot_mark_enb_", stageName(k)), Type());
            slotMarkEnableSignals_[k] = enable;
            appendAssignment(enable, bitOr(id(at(piperegEnbSignals_, k)), id(mark)));
        }
    }
}

// The address and offset the instruction in stage k saves when an interrupt stops it now: its
// new mark, or the mark it carries; in the fetch stage, which carries a mark only while it
// keeps its instruction, the fetch address when it carries none.
HDLExpression *ControllerComponent::currentSavedPc(int k) {
    HDLExpression *carried = id(at(intrpipeSavedPcSignals_, k));
    auto mark = slotMarkSignals_.find(k);
    if (k == 1) {
        if (mark == slotMarkSignals_.end())
            return id(pcInput_.first());
        carried = select(unmarked(1), id(pcInput_.first()), carried);
    }
    if (mark == slotMarkSignals_.end())
        return carried;
    return select(isOne(id(mark->second)), id(slotBranchPcSignal_), carried);
}

HDLExpression *ControllerComponent::currentOffset(int k) {
    auto mark = slotMarkSignals_.find(k);
    if (mark == slotMarkSignals_.end())
        return k == 1 ? static_cast<HDLExpression *>(zeros(dsOffsetOutput_->type()))
                      : id(at(intrpipeDsOffsetSignals_, k));
    return select(isOne(id(mark->second)), id(slotNumberSignals_.at(k)),
                  id(at(intrpipeDsOffsetSignals_, k)));
}

// The saved address and offset that enter stage k's registers (k = N + 1: behind the last
// stage): those of the instruction moving in, or, in a stage that keeps its instruction, its
// new mark. The fetch stage keeps only a mark.
void ControllerComponent::makeSlotMarkInputs() {
    const int n = stageCount();
    if (slotMarkSignals_.count(1) != 0) {
        HDLBooleanExp *keeps =
            boolAnd(isOne(id(at(doStallSignals_, 1))), isZero(id(at(doFlushSignals_, 1))));
        appendAssignment(at(intrpipeSavedPcInSignals_, 1), currentSavedPc(1));
        appendAssignment(at(intrpipeDsOffsetInSignals_, 1),
                         select(keeps, currentOffset(1), zeros(dsOffsetOutput_->type())));
    }
    for (int k = 2; k <= n + 1; ++k) {
        HDLExpression *pc = currentSavedPc(k - 1);
        HDLExpression *offset = currentOffset(k - 1);
        if (k <= n && slotMarkSignals_.count(k) != 0) {
            HDLBooleanExp *moves = isOne(id(at(piperegEnbSignals_, k)));
            pc = select(moves, pc, id(slotBranchPcSignal_));
            offset = select(moves, offset, id(slotNumberSignals_.at(k)));
        } else if (k == n + 1 && nonMaskableIntrDetected_) {
            // The non-maskable request stops the oldest instruction in the pipeline, which
            // need not be in the last stage: behind a taken branch the last stages hold empty
            // slots. An instruction that a trap stopped is the oldest while its request is on
            // its way.
            HDLExpression *oldestPc = currentSavedPc(1);
            HDLExpression *oldestOffset = currentOffset(1);
            for (int m = 2; m <= n; ++m) {
                oldestPc = select(heldTest(m), id(at(intrpipeSavedPcSignals_, m)), oldestPc);
                oldestOffset =
                    select(heldTest(m), id(at(intrpipeDsOffsetSignals_, m)), oldestOffset);
            }
            pc = select(isOne(id(nonMaskableIntrDetected_)), oldestPc, pc);
            offset = select(isOne(id(nonMaskableIntrDetected_)), oldestOffset, offset);
        }
        appendAssignment(at(intrpipeSavedPcInSignals_, k), pc);
        appendAssignment(at(intrpipeDsOffsetInSignals_, k), offset);
    }
}

// The enable of stage k's saved-address and offset registers (k = N + 1: behind the last
// stage, `last').
HDLSignal *ControllerComponent::slotMarkEnable(int k, HDLSignal *last) {
    if (k == stageCount() + 1)
        return last;
    auto enable = slotMarkEnableSignals_.find(k);
    return enable != slotMarkEnableSignals_.end() ? enable->second : at(piperegEnbSignals_, k);
}

} // namespace Plg
