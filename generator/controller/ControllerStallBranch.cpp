// The requests of the pipeline control that do not come from interrupts: branches (writes of
// the program counter), multi-cycle operations that have not finished, and the stall
// requests made of those and of resource conflicts.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/core/GeneratorErrors.h"

#include <string>

namespace Plg {

using namespace ctrl;

// Only records the signal with its instruction set under the stage; no assignment is made here.
// makeBranchDetection and makeMultiCycleDetection use such signals in their expressions straight
// away, so an entry left out here would leave those expressions without a recorded meaning for the
// signal.
void ControllerComponent::addStageCondition(HDLSignal *signal, const Set<String> &instructions,
                                            int stage) {
    List<StageCondition> &list = tableSlot(stageConditions_, stage, 9607);
    if (!list.pushBack(StageCondition(signal, instructions)))
        throw MemoryError();
}

// Works in three passes: group the program counter writes by stage and condition input, register
// one signal per group, then build each stage's request as its valid bit ANDed with the OR of its
// groups. Writes that share a stage and a condition share one signal, whatever their instructions.
void ControllerComponent::makeBranchDetection() {
    const int n = stageCount();
    // stage -> condition input (null: unconditional) -> (instructions, branch_inst_at_ signal)
    Map<int, Map<HDLInPort *, ConditionalSetting>> branches;
    for (const PcWrite &write : pcWrites().writes) {
        const String &condition = write.call->condition;
        HDLInPort *input = condition.length() != 0
                               ? findConditionInput(condition, write.instruction, write.stage)
                               : nullptr;
        auto &byCondition = tableSlot(branches, write.stage, 5465);
        if (byCondition.find(input).atEnd()) {
            ConditionalSetting entry;
            // The suffix is the group count before insertion, so groups are numbered from 0 in
            // order of first appearance: with an unconditional write first and a conditional one
            // next, the stage gets suffixes _0 and _1, and a further unconditional write reuses
            // _0.
            entry.setSecond(newSignal(concat("branch_inst_at_", stageName(write.stage), "_",
                                             std::to_string(byCondition.size()).c_str()),
                                      Type()));
            if (!byCondition.insert(input, entry))
                throw MemoryError();
        }
        // Looked up again because the instruction has to go into the entry stored in the map,
        // whether it was just inserted or was there before; the local entry is gone by now.
        auto found = byCondition.find(input);
        if (found.atEnd())
            throw InternalError("Plg_ControllerComponent", 5501);
        if (!found.value()->first().insert(write.instruction))
            throw MemoryError();
    }
    // Runs after the grouping loop so that each instruction set is complete when it is registered.
    for (auto st = branches.begin(); !st.atEnd(); st.next())
        for (auto it = st.value()->begin(); !it.atEnd(); it.next())
            addStageCondition(it.value()->second(), it.value()->first(), *st.get());

    appendComment("branch detection logic");
    for (int k = 1; k <= n; ++k) {
        HDLSignal *request = at(branchReqSignals_, k);
        auto stage = branches.find(k);
        // A stage without program counter writes still gets its request driven, with constant 0.
        if (stage.atEnd()) {
            appendAssignment(request, bit0());
            continue;
        }
        HDLExpression *terms = nullptr;
        for (auto it = stage.value()->begin(); !it.atEnd(); it.next()) {
            HDLExpression *term = id(it.value()->second());
            if (HDLInPort *condition = *it.get())
                term = bitAnd(term, id(condition));
            terms = orOnto(terms, term);
        }
        // terms cannot be null here: a stage enters the map only together with its first group.
        // The valid bit keeps an empty stage from requesting a branch.
        appendAssignment(request, bitAnd(id(at(validStageSignals_, k)), terms));
    }
    appendEmptyLine();
    makeLateBranchHolds();
}

// The last stage that can stall: one where a multi-cycle function starts, or one that waits
// for an older stage's use of a resource control input; 0 when none can.
int ControllerComponent::lastStallingStage() const {
    int last = 0;
    for (auto sp = multiCycleStartRequests_.begin(); !sp.atEnd(); sp.next())
        for (auto st = sp.value()->begin(); !st.atEnd(); st.next())
            last = *st.get() > last ? *st.get() : last;
    for (auto rp = instrControlValues_.begin(); !rp.atEnd(); rp.next()) {
        // Of the stages using one control input, the highest never waits for this input, so the
        // candidate is the highest stage below it. Stages 2, 4 and 5 give oldest 5 and waiting 4;
        // a single stage 3 gives waiting 0. The maximum must be known first, hence two loops.
        int oldest = 0, waiting = 0;
        for (auto st = rp.value()->begin(); !st.atEnd(); st.next())
            oldest = *st.get() > oldest ? *st.get() : oldest;
        for (auto st = rp.value()->begin(); !st.atEnd(); st.next())
            if (*st.get() < oldest && *st.get() > waiting)
                waiting = *st.get();
        last = waiting > last ? waiting : last;
    }
    return last;
}

// Creates a ready and a stall signal per function port and start stage. The stall signals are
// appended to stallSources_, which makeStallDetection reads, so this must run before it or the
// stalls would be missing from the stage requests.
void ControllerComponent::makeMultiCycleDetection() {
    if (multiCycleStartRequests_.size() == 0)
        return;
    const int d = decodeStageIndex();
    const int lastStalling = lastStallingStage();
    appendComment("multi-cycle operation detection logic");
    for (auto sp = multiCycleStartRequests_.begin(); !sp.atEnd(); sp.next()) {
        const ResrcPortPair &key = *sp.get();
        const String base = concat("multcyc_", key.resource(), "_", key.port());
        if (sp.value()->size() == 0)
            throw InternalError("Plg_ControllerComponent", 5697);
        for (auto st = sp.value()->begin(); !st.atEnd(); st.next()) {
            const int s = *st.get();
            if (st.value()->size() == 0)
                throw InternalError("Plg_ControllerComponent", 5723);
            // Exactly one entry per start stage is accepted, because the code below takes the
            // first and would silently ignore others.
            if (st.value()->size() > 1)
                throw InternalError("Plg_ControllerComponent", 5719);
            auto &byCondition = *st.value()->begin().value();
            int position = 0;
            for (auto it = byCondition.begin(); !it.atEnd(); it.next(), ++position) {
                // Before the decode stage the instruction is not known yet, so a start there is
                // accepted only if it applies to all instructions. Such a group gets no
                // instruction signal, which is why the terms below use second() only when s >= d.
                if (s < d) {
                    if (!coversAllInstructions(it.value()->first()))
                        throw generationError("behavior before decode stage must not differ "
                                              "from each of all instructions.");
                    continue;
                }
                HDLSignal *inst = newSignal(
                    concat(base, "_c", std::to_string(position).c_str(), "_inst_", stageName(s)),
                    Type());
                addStageCondition(inst, it.value()->first(), s);
                it.value()->setSecond(inst);
            }

            HDLSignal *ready = newSignal(concat(base, "_ready_", stageName(s)), Type());
            if (!tableSlot(multiCycleReadySignals_, key, 5550).insert(s, ready))
                throw MemoryError();
            HDLSignal *stall = newSignal(concat(base, "_stall_", stageName(s)), Type());
            // Stage s is element s - 1 of the list, so stage 3 is reached by two steps from the
            // start; the range check has to come before that walk.
            if (s < 1 || s > stallSources_.size())
                throw InternalError("Plg_ControllerComponent", 141);
            auto stageSources = stallSources_.begin();
            for (int i = 1; i < s; ++i)
                stageSources.next();
            if (!stageSources.get()->pushBack(stall))
                throw MemoryError();

            auto record = multiCycleFunctions_.find(key);
            if (record.atEnd())
                throw InternalError("Plg_ControllerComponent", 5872);
            HDLInPort *fin = record.value()->finInput;
            if (!fin)
                throw InternalError("Plg_ControllerComponent", 5878);

            HDLExpression *terms = nullptr;
            for (auto it = byCondition.begin(); !it.atEnd(); it.next()) {
                HDLInPort *condition = *it.get();
                HDLExpression *term = nullptr;
                if (s >= d)
                    term = condition ? bitAnd(id(it.value()->second()), id(condition))
                                     : id(it.value()->second());
                else if (condition)
                    term = id(condition);
                if (term)
                    terms = orOnto(terms, term);
            }
            // Before decode, unconditional groups add no term; when no term arises at all, a valid
            // instruction alone makes the function ready.
            HDLExpression *valid = id(at(validStageSignals_, s));
            appendAssignment(ready, terms ? bitAnd(valid, terms) : valid);
            // True while the finish input is at its inactive level: with finActive set the stage
            // waits while the input is 0, otherwise while it is 1.
            auto waiting = [&]() -> HDLExpression * {
                return record.value()->finActive ? bitNot(id(fin)) : id(fin);
            };
            // No memory of the answer is needed when no later stage can stall. With lastStalling
            // 4, a start in stage 3 goes on to get a done register, one in stage 4 does not.
            if (s == 1 || lastStalling <= s) {
                appendAssignment(stall, bitAnd(id(ready), waiting()));
                continue;
            }
            // A later stage may hold this one after the function has answered; the answer
            // lasts a cycle, so the stage remembers it until it advances.
            HDLSignal *done = newSignal(concat(base, "_done_", stageName(s)), Type());
            HDLSignal *doneIn = newSignal(concat(base, "_done_in_", stageName(s)), Type());
            appendAssignment(stall, bitAnd(bitAnd(id(ready), waiting()), bitNot(id(done))));
            // Feeding done back keeps the answer. If the function answers while the stage is held,
            // doneIn is 1; next cycle the finish input may drop, yet done suppresses the stall and
            // keeps doneIn at 1. Once the stage is no longer stalled, or is flushed, doneIn falls
            // to 0, so the next instruction does not inherit the answer.
            HDLExpression *answered = bitOr(
                record.value()->finActive ? static_cast<HDLExpression *>(id(fin)) : bitNot(id(fin)),
                id(done));
            appendAssignment(doneIn,
                             bitAnd(bitAnd(bitAnd(id(ready), answered), id(at(doStallSignals_, s))),
                                    bitNot(id(at(doFlushSignals_, s)))));
            makeRegister(concat("UA_", base, "_DONE_", stageName(s)), constBit1Signal_, doneIn,
                         done);
        }
    }
    appendEmptyLine();
}

// ORs the conflict stall and the multi-cycle stalls of each stage into its stall request. The
// sources iterator advances in step with k, matching the position at which makeMultiCycleDetection
// stored the signals.
void ControllerComponent::makeStallDetection() {
    const int n = stageCount();
    appendComment("stall detection logic");
    auto sources = stallSources_.begin();
    for (int k = 1; k <= n; ++k, sources.next()) {
        HDLExpression *e = nullptr;
        // Conflict signals are keyed one below the stage they stall: stage 3 uses entry 2.
        auto conflict = conflictStallSignals_.find(k - 1);
        if (!conflict.atEnd())
            e = id(*conflict.value());
        if (!sources.atEnd())
            for (auto it = sources.get()->begin(); !it.atEnd(); it.next())
                e = orOnto(e, id(*it.get()));
        // With neither a conflict nor a multi-cycle source, the request is tied to 0 rather than
        // left undriven.
        appendAssignment(at(stallReqSignals_, k), e ? e : bit0());
    }
    appendEmptyLine();
    makeLastSlotReady();
}

} // namespace Plg
