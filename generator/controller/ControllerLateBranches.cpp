// Delay slots of a branch that writes the program counter after the fetch stage: it waits
// until its delay slots have been fetched. Beyond the stage behind fetch it is held in the stage
// before its own: its slots are the instructions behind it in the stages from the second on,
// with the last one leaving the fetch stage as the branch moves on. With one slot more than the
// stages between it and fetch (so always in the stage behind fetch), the last slot is the fetch
// stage's instruction: a taken branch then waits in its own stage until that slot has been
// fetched, and the slot leaves the fetch stage in the cycle the branch writes the program
// counter, the write taking the place of the slot's increment. A counter that loads a write at
// once and one that keeps it for the next increment thus both go on at the target. When it is
// accepted, an earlier stage is flushed only when at least as many valid instructions as there
// are delay slots lie between it and the branch, so the slots complete whatever empty stages lie
// between them.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/core/GeneratorErrors.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Plg {

using namespace ctrl;

// With delay slots, the stages after fetch where an instruction writes the program counter,
// with the instructions that do; refused when the stages before leave too few places for the
// slots. A write in stage s has the s - 1 stages before it for its slots; beyond the stage behind
// fetch a branch waits in the stage before its own, so that stage must come after decoding.
void ControllerComponent::findLateBranches() {
    const int slots = numDelayedSlots();
    if (slots == 0)
        return;
    const int decode = decodeStageIndex();
    for (const PcWrite &write : pcWrites().writes) {
        const int s = write.stage;
        const int room = s < 3 || s - 1 >= decode ? s - 1 : 0;
        if (slots > room)
            throw generationError(std::string("the instruction `") + write.instruction.c_str() +
                                  "' writes the program counter in stage `" + stageName(s).c_str() +
                                  "', which leaves room for " + std::to_string(room) +
                                  " delay slot" + (room == 1 ? "" : "s") +
                                  ", not num_delayed_slots (" + std::to_string(slots) + ").");
        lateBranches_[s].insert(write.instruction);
    }
}

// The stage a branch with delay slots waits in for them: the one before its own, or its own
// when the last slot is the instruction in the fetch stage.
int ControllerComponent::slotWaitStage(int branchStage) {
    return branchStage == numDelayedSlots() + 1 ? branchStage : branchStage - 1;
}

// Declares the hold of every stage up to the one a branch with delay slots waits in and the
// stall-yield of every stage such a branch can flush; both are assigned with the branch
// detection.
void ControllerComponent::makeLateBranchSignals() {
    findLateBranches();
    if (lateBranches_.empty())
        return;
    const int slots = numDelayedSlots();
    const int last = lateBranches_.rbegin()->first;
    int held = 0;
    for (const auto &branch : lateBranches_)
        held = std::max(held, slotWaitStage(branch.first));
    for (int k = 1; k <= held; ++k) {
        slotHoldSignals_[k] = newSignal(prefixed("slot_hold_", stageName(k)), Type());
        if (k + slots + 1 <= last)
            slotYieldSignals_[k] = newSignal(prefixed("slot_yield_", stageName(k)), Type());
    }
    const int fetchSlot = slots + 1;
    if (lateBranches_.count(fetchSlot) != 0) {
        slotPassSignal_ = newSignal(prefixed("slot_pass_", stageName(fetchSlot)), Type());
        slotFetchReadySignal_ =
            newSignal(prefixed("slot_fetch_ready_", stageName(fetchSlot)), Type());
    }
}

// At least COUNT of the stages FROM..TO hold a valid instruction; null when they cannot.
HDLExpression *ControllerComponent::atLeastValid(int count, int from, int to) {
    if (count <= 0)
        return bit1();
    if (to - from + 1 < count)
        return nullptr;
    HDLExpression *with = id(at(validStageSignals_, from));
    if (count > 1)
        with = bitAnd(with, atLeastValid(count - 1, from + 1, to));
    HDLExpression *without = atLeastValid(count, from + 1, to);
    return without ? bitOr(with, without) : with;
}

// The branches with delay slots that flush STAGE: accepted ones (ACCEPTED) or requesting
// ones, each when at least the delay slots' number of valid instructions lie between it and
// the stage.
HDLExpression *ControllerComponent::lateBranchFlushTerms(int stage, bool accepted) {
    const int slots = numDelayedSlots();
    HDLExpression *terms = nullptr;
    for (const auto &branch : lateBranches_) {
        const int j = branch.first;
        if (stage + slots + 1 > j)
            continue;
        HDLSignal *request = at(accepted ? branchAccSignals_ : branchNreqSignals_, j);
        terms = orOnto(terms, bitAnd(id(request), atLeastValid(slots, stage + 1, j - 1)));
    }
    return terms;
}

// READY, or no further slot comes for a branch waiting in stage W: an interrupt is taken behind
// it now or has been taken (fetching has stopped). The stopped instruction is the branch's last
// slot, and the branch moves on, so that the request behind it is not held up for good.
HDLExpression *ControllerComponent::noMoreSlots(HDLExpression *ready, int w) {
    if (!useInterrupt())
        return ready;
    ready = bitOr(ready, id(intrPendingSignal_));
    for (int k = 1; k < w; ++k)
        ready = bitOr(ready, id(at(intrAccSignals_, k)));
    return ready;
}

// A taken branch in stage J, whose last slot is the fetch stage's instruction, waits there
// until that slot leaves the fetch stage with it.
void ControllerComponent::addLastSlotWait(int j, std::vector<std::pair<int, HDLSignal *>> &waits) {
    HDLSignal *last = newSignal(prefixed("slot_fetch_wait_", stageName(j)), Type());
    appendAssignment(last, bitAnd(id(at(branchReqSignals_, j)), bitNot(id(slotFetchReadySignal_))));
    appendAssignment(slotPassSignal_,
                     bitAnd(id(at(branchReqSignals_, j)), id(at(advanceStageSignals_, j))));
    waits.emplace_back(j, last);
}

void ControllerComponent::makeLateBranchHolds() {
    if (lateBranches_.empty())
        return;
    appendComment("delay slot fetch logic");
    // (stage the branch waits in, wait signal)
    std::vector<std::pair<int, HDLSignal *>> waits;
    for (const auto &branch : lateBranches_) {
        const int j = branch.first;
        // A branch whose last slot is the fetch stage's instruction enters its stage with the
        // others in place and the last one being fetched.
        const bool lastInFetch = slotWaitStage(j) == j;
        const int slots = lastInFetch ? numDelayedSlots() - 1 : numDelayedSlots();
        if (slots == 0) {
            // In the stage behind fetch the one slot is the fetch stage's instruction.
            addLastSlotWait(j, waits);
            continue;
        }
        HDLSignal *inst = newSignal(prefixed("slot_branch_inst_", stageName(j - 1)), Type());
        addStageCondition(inst, branch.second, j - 1);
        // The last slot may be the one that leaves the fetch stage now, also when it waits
        // only for the program counter that a taken branch ahead writes as it leaves.
        HDLExpression *fetched = id(at(validStageSignals_, 1));
        for (int k = 1; k <= j - 2; ++k) {
            HDLExpression *stall = id(at(stallReqSignals_, k));
            if (k == 1 && lastInFetch)
                stall = bitAnd(stall, bitNot(id(slotPassSignal_)));
            fetched = bitAnd(fetched, bitNot(stall));
        }
        HDLExpression *ready =
            slots == 1 ? fetched : bitAnd(atLeastValid(slots - 1, 2, j - 2), fetched);
        if (HDLExpression *all = atLeastValid(slots, 2, j - 2))
            ready = bitOr(all, ready);
        // Instructions that an older branch flushes now are no slots (a flush reaches the
        // fetch stage whenever it reaches a later one).
        ready = noMoreSlots(bitAnd(ready, bitNot(id(at(doFlushSignals_, 1)))), j - 1);
        HDLSignal *wait = newSignal(prefixed("slot_wait_", stageName(j - 1)), Type());
        appendAssignment(wait, bitAnd(bitAnd(id(at(validStageSignals_, j - 1)), id(inst)),
                                      bitNot(ready)));
        waits.emplace_back(j - 1, wait);
        if (lastInFetch)
            addLastSlotWait(j, waits);
    }
    // A waiting branch holds its stage and each earlier full one whose later stages up to it
    // are all full; an empty stage takes what comes, and a stage with an empty one ahead moves
    // on.
    for (const auto &hold : slotHoldSignals_) {
        const int k = hold.first;
        HDLExpression *e = nullptr;
        for (const auto &wait : waits) {
            const int w = wait.first;
            if (k > w)
                continue;
            HDLExpression *term = id(wait.second);
            for (int m = k; m <= w - 1; ++m)
                term = bitAnd(term, id(at(validStageSignals_, m)));
            e = orOnto(e, term);
        }
        appendAssignment(hold.second, e ? e : bit0());
    }
    for (const auto &yield : slotYieldSignals_)
        appendAssignment(yield.second, lateBranchFlushTerms(yield.first, false));
    appendEmptyLine();
}

// The last delay slot is ready when every stage between the fetch stage and the branch holds
// a slot that can move on and the fetch stage's instruction has been fetched and waits for
// nothing but the program counter the branch holds; the fetch stage then moves on with the
// branch, whose write of the program counter replaces the slot's increment.
void ControllerComponent::makeLastSlotReady() {
    if (!slotFetchReadySignal_)
        return;
    const int j = numDelayedSlots() + 1;
    appendComment("last delay slot logic");
    HDLExpression *ready = nullptr;
    for (int k = 2; k <= j - 1; ++k)
        ready = andOnto(ready, bitAnd(id(at(validStageSignals_, k)),
                                      bitNot(id(at(stallReqSignals_, k)))));
    auto sources = stallSources_.begin();
    if (!sources.atEnd())
        for (auto it = sources.get()->begin(); !it.atEnd(); it.next())
            ready = andOnto(ready, bitNot(id(*it.get())));
    for (auto rp = hazardSignals_.begin(); !rp.atEnd(); rp.next()) {
        const Map<int, HDLSignal *> &byStage = *rp.value();
        if (byStage.find(1).atEnd())
            continue;
        const bool pc = rp.get()->resource() == pcResourceName();
        for (auto st = byStage.begin(); !st.atEnd(); st.next()) {
            const int m = *st.get();
            if (m == 1 || (pc && m == j))
                continue;
            ready = andOnto(ready, bitNot(bitAnd(id(at(validStageSignals_, m)),
                                                 id(*st.value()))));
        }
    }
    ready = noMoreSlots(andOnto(ready, bitNot(id(at(doFlushSignals_, 1)))), j);
    appendAssignment(slotFetchReadySignal_, ready);
    appendEmptyLine();
}

} // namespace Plg
