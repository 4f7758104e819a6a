// Resource conflicts: a control port that instructions drive in several stages can serve
// only one of them per cycle; the younger instruction (the earlier stage) waits.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"

namespace Plg {

using namespace ctrl;

// Builds the logic in passes that depend on each other. Ports driven in more than one stage are
// copied to sharedPortControlValues_ and get one hazard signal per stage; each of those stages
// except the last gets a request; the requests of a stage are joined into its stall; and each
// stall gets a signal marking its end. instrControlValues_ and validStageSignals_ must be filled
// beforehand. Stage numbers start at 1, but conflictStallSignals_ is keyed from 0.
void ControllerComponent::makeResourceConflictDetection() {
    const int n = stageCount();
    appendComment("resource conflict detection logic");

    for (auto rp = instrControlValues_.begin(); !rp.atEnd(); rp.next()) {
        const ResrcPortPair &key = *rp.get();
        const Map<int, ControlValueMap> &stages = *rp.value();
        if (stages.size() <= 1)
            continue;
        if (!sharedPortControlValues_.insert(key, stages))
            throw MemoryError();
        for (auto st = stages.begin(); !st.atEnd(); st.next()) {
            const int stage = *st.get();
            // Only instruction names are gathered; the value and condition of a request are
            // dropped, so a conditional user is listed like an unconditional one.
            Set<String> users;
            for (auto val = st.value()->begin(); !val.atEnd(); val.next())
                for (auto req = val.value()->begin(); !req.atEnd(); req.next())
                    if (!users.insert(req.get()->first()))
                        throw MemoryError();
            HDLSignal *signal = newSignal(
                concat("strchzd_", key.resource(), "_", key.port(), "_", stageName(stage)), Type());
            List<StageCondition> &list = tableSlot(stageConditions_, stage, 6162);
            if (!list.pushBack(StageCondition(signal, users)))
                throw MemoryError();
            auto &byStage = tableSlot(hazardSignals_, key, 6179);
            if (!byStage.insert(stage, signal))
                throw MemoryError();
        }
    }

    for (auto rp = hazardSignals_.begin(); !rp.atEnd(); rp.next()) {
        const ResrcPortPair &key = *rp.get();
        const Map<int, HDLSignal *> &byStage = *rp.value();
        // Stages count from 1, so 0 is below any real stage.
        int last = 0;
        for (auto st = byStage.begin(); !st.atEnd(); st.next())
            if (*st.get() > last)
                last = *st.get();
        for (auto st = byStage.begin(); !st.atEnd(); st.next()) {
            const int stage = *st.get();
            // No later stage exists to compete with the last one; without this skip, older would
            // still be null when passed to bitAnd.
            if (stage == last)
                continue;
            HDLSignal *request = newSignal(
                concat("sh_req_", key.resource(), "_", key.port(), "_", stageName(stage)), Type());
            HDLExpression *older = nullptr;
            // For a port driven in stages 2, 4 and 5, stage 2 competes with 4 or 5, stage 4 with 5
            // alone, and stage 5 gets no request. A later stage counts only while its valid signal
            // is set too.
            for (auto later = byStage.begin(); !later.atEnd(); later.next())
                if (*later.get() > stage)
                    older = orOnto(older, bitAnd(id(at(validStageSignals_, *later.get())),
                                                 id(*later.value())));
            HDLExpression *mine = bitAnd(id(at(validStageSignals_, stage)), id(*st.value()));
            appendAssignment(request, bitAnd(mine, older));
            if (!tableSlot(hazardRequestSignals_, stage, 6349).pushBack(request))
                throw MemoryError();
        }
    }
    appendEmptyLine();

    // The last stage never waits for a conflict.
    for (int k = 1; k <= n - 1; ++k) {
        auto requests = hazardRequestSignals_.find(k);
        if (requests.atEnd())
            continue;
        HDLSignal *stall = newSignal(prefixed("strchzd_stall_", stageName(k)), Type());
        HDLExpression *e = nullptr;
        for (auto it = requests.value()->begin(); !it.atEnd(); it.next())
            e = orOnto(e, id(*it.get()));
        appendAssignment(stall, e);
        // Stage k is stored under k - 1; the loop below must look it up with the same shift.
        if (!conflictStallSignals_.insert(k - 1, stall))
            throw MemoryError();
    }
    appendEmptyLine();

    // resconf_solved_ marks the first cycle after a conflict stall ended.
    for (int k = 1; k <= n; ++k) {
        auto stall = conflictStallSignals_.find(k - 1);
        if (stall.atEnd()) {
            // The null entry keeps position k - 1 of the list belonging to stage k.
            if (!resconfSolvedSignals_.pushBack(nullptr))
                throw MemoryError();
            continue;
        }
        HDLSignal *solved = newSignal(prefixed("resconf_solved_", stageName(k)), Type());
        if (!resconfSolvedSignals_.pushBack(solved))
            throw MemoryError();
        HDLSignal *previous = newSignal(prefixed("prev_strchzd_stall_", stageName(k)), Type());
        // With a stall of 0 1 1 0 0 over five cycles, previous reads 0 0 1 1 0, so solved is 1 in
        // the fourth cycle alone.
        appendAssignment(solved, bitAnd(id(previous), bitNot(id(*stall.value()))));
        addRegisterInstance(prefixed("UA_RESCONF_SOLVED_", stageName(k)), Type(), constBit1Signal_,
                            *stall.value(), previous);
    }
    appendEmptyLine();
}

} // namespace Plg
