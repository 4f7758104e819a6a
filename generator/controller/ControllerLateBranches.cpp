// Delay slots of a branch that writes the program counter after the stage behind fetch. Such
// a branch is held in the stage before its own until its delay slots have been fetched: the
// instructions behind it in the stages from the second on, with the last one leaving the fetch
// stage as the branch moves on. When it is accepted, an earlier stage is flushed only when
// at least as many valid instructions as there are delay slots lie between it and the branch,
// so the slots complete whatever empty stages lie between them.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/core/GeneratorErrors.h"

#include <string>

namespace Plg {

using namespace ctrl;

namespace {

HDLSignal *at(const List<HDLSignal *> &family, int k) {
    return ControllerComponent::listAt(family, k - 1);
}

} // namespace

// The stages after the one behind fetch where an instruction writes the program counter, with
// the instructions that do; refused when the stages before leave too few places for the slots.
void ControllerComponent::findLateBranches() {
    const int slots = numDelayedSlots();
    if (slots == 0)
        return;
    const int decode = decodeStageIndex();
    for (auto in = instructions_->begin(); !in.atEnd(); in.next()) {
        const String &instruction = *in.get();
        const StageFuncExecTable &execs = in.value()->funcExecs();
        for (int s = 3; s <= execs.count(); ++s) {
            const FuncExecList *list = execs.get(s);
            if (!list)
                throw InternalError("Plg_ControllerComponent", 5431);
            for (auto fe = list->begin(); !fe.atEnd(); fe.next()) {
                const FuncExecInfo &exec = *fe.get();
                if (!(exec.resource == pcResourceName()) || !(exec.function == String("write")))
                    continue;
                const int room = s - 1 >= decode ? s - 2 : 0;
                if (slots > room)
                    throw generationError(
                        std::string("the instruction `") + instruction.c_str() +
                        "' writes the program counter in stage `" + stageName(s).c_str() +
                        "', which leaves room for " + std::to_string(room) + " delay slot" +
                        (room == 1 ? "" : "s") + ", not num_delayed_slots (" +
                        std::to_string(slots) + ").");
                lateBranches_[s].insert(instruction);
            }
        }
    }
}

// Declares the hold of every stage before a late branch's and the stall-yield of every stage
// such a branch can flush; both are assigned with the branch detection.
void ControllerComponent::makeLateBranchSignals() {
    findLateBranches();
    if (lateBranches_.empty())
        return;
    const int slots = numDelayedSlots();
    const int last = lateBranches_.rbegin()->first;
    for (int k = 1; k < last; ++k) {
        slotHoldSignals_[k] = newSignal(prefixed("slot_hold_", stageName(k)), Type());
        if (k + slots + 1 <= last)
            slotYieldSignals_[k] = newSignal(prefixed("slot_yield_", stageName(k)), Type());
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

// The late branches that flush STAGE: accepted ones (ACCEPTED) or requesting ones, each when
// at least the delay slots' number of valid instructions lie between it and the stage.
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

void ControllerComponent::makeLateBranchHolds() {
    if (lateBranches_.empty())
        return;
    const int slots = numDelayedSlots();
    appendComment("delay slot fetch logic");
    std::map<int, HDLSignal *> waits;
    for (const auto &branch : lateBranches_) {
        const int j = branch.first;
        HDLSignal *inst = newSignal(prefixed("slot_branch_inst_", stageName(j - 1)), Type());
        addStageCondition(inst, branch.second, j - 1);
        // The last slot may be the one that leaves the fetch stage now.
        HDLExpression *fetched = id(at(validStageSignals_, 1));
        for (int k = 1; k <= j - 2; ++k)
            fetched = bitAnd(fetched, bitNot(id(at(stallReqSignals_, k))));
        HDLExpression *ready =
            slots == 1 ? fetched : bitAnd(atLeastValid(slots - 1, 2, j - 2), fetched);
        if (HDLExpression *all = atLeastValid(slots, 2, j - 2))
            ready = bitOr(all, ready);
        HDLSignal *wait = newSignal(prefixed("slot_wait_", stageName(j - 1)), Type());
        appendAssignment(wait, bitAnd(bitAnd(id(at(validStageSignals_, j - 1)), id(inst)),
                                      bitNot(ready)));
        waits[j] = wait;
    }
    // A waiting branch holds its stage and each earlier full one whose later stages up to it
    // are all full; an empty stage takes what comes, and a stage with an empty one ahead moves
    // on.
    for (const auto &hold : slotHoldSignals_) {
        const int k = hold.first;
        HDLExpression *e = nullptr;
        for (const auto &wait : waits) {
            const int j = wait.first;
            if (k > j - 1)
                continue;
            HDLExpression *term = id(wait.second);
            for (int m = k; m <= j - 2; ++m)
                term = bitAnd(term, id(at(validStageSignals_, m)));
            e = orOnto(e, term);
        }
        appendAssignment(hold.second, e ? e : bit0());
    }
    for (const auto &yield : slotYieldSignals_)
        appendAssignment(yield.second, lateBranchFlushTerms(yield.first, false));
    appendEmptyLine();
}

} // namespace Plg
