// Resource control: the logic behind every CTRLOUT_ output. Each control port gets the value
// that the instruction in its stage (or the running interrupt routine) asks for, falls back on
// the decoded control word, a value common to all instructions or the port's 'nop' value, and
// holds 'nop' while its stage holds no instruction (a resource without a clock) or does not
// advance (a clocked one).
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerExpressions.h"
#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/hdl/SelectorComponent.h"

#include <map>
#include <string>
#include <utility>

namespace Plg {

using namespace ctrl;

// Finds the value that every instruction asks for in this stage, and leaves `out` empty when there
// is none. With three instructions that all request "01" unconditionally the result is "01"; if
// only two of them do, it is empty. The key must be present in instrControlValues_, even when the
// stage is not.
void ControllerComponent::uniformStageValue(const ResrcPortPair &key, int stage,
                                            String &out) const {
    out = String();
    auto port = instrControlValues_.find(key);
    if (port.atEnd())
        throw InternalError("Plg_ControllerComponent", 10209);
    auto values = port.value()->find(stage);
    // No request in this stage, or more than one candidate value, means that nothing is common.
    // The caller takes the empty string as the sign to use 'nop'.
    if (values.atEnd() || values.value()->size() > 1)
        return;
    if (values.value()->size() == 0)
        throw InternalError("Plg_ControllerComponent", 10226);
    auto only = values.value()->begin();
    Set<String> names;
    for (auto who = only.value()->begin(); !who.atEnd(); who.next()) {
        // A request that depends on a condition says nothing about the cycles in which the
        // condition is false, so a single one rules the value out.
        if (who.get()->second())
            return;
        if (!names.insert(who.get()->first()))
            throw MemoryError();
    }
    if (names.size() >= instructions_->size())
        out = *only.get();
}

// Supplies the innermost value of a chain, used when no conditional value applies. The order is
// the decoded signal, then the common value of the stage, then 'nop'. Without a decoded signal the
// key has to be in instrControlValues_, or uniformStageValue throws.
HDLExpression *ControllerComponent::valueChainEnd(const ResrcPortPair &key, HDLSignal *decoded,
                                                  int stage) {
    if (decoded)
        return id(decoded);
    String value;
    uniformStageValue(key, stage, value);
    if (value.length() == 0)
        nopValue(key.resource(), key.port(), value);
    Type type;
    controlOutputType(key, type);
    return literal(value, type);
}

// Builds nested selects by recursion, so the first entry ends up outermost and wins when several
// conditions hold. Entries "01" and "10" become: "01" if the first applies, else "10" if the
// second applies, else `end`. Callers without conditional values pass a default iterator and get
// `end` back unchanged.
HDLExpression *ControllerComponent::conditionalValueChain(const ResrcPortPair &key,
                                                          ConditionalValueMap::Iterator pos,
                                                          int stage, HDLExpression *end) {
    if (pos.atEnd())
        return end;
    const int d = decodeStageIndex();
    HDLBooleanExp *terms = nullptr;
    for (auto it = pos.value()->begin(); !it.atEnd(); it.next()) {
        HDLInPort *condition = *it.get();
        HDLSignal *assigned = it.value()->second();
        HDLBooleanExp *term = isOne(id(condition));
        // From decode on, a condition counts only together with its `assigned` signal, when there
        // is one. Before decode the condition is used alone.
        if (stage >= d && assigned)
            term = boolAnd(isOne(id(assigned)), term);
        terms = boolOrOnto(terms, term);
    }
    ConditionalValueMap::Iterator next = pos;
    next.next();
    HDLExpression *rest = conditionalValueChain(key, next, stage, end);
    // A value that has no terms is left out of the chain; there would be no condition to select it
    // by.
    if (!terms)
        return rest;
    Type type;
    controlOutputType(key, type);
    // The stage's valid signal guards the whole group, so conditions that happen to be one in an
    // empty stage cannot choose a value.
    HDLBooleanExp *when = boolAnd(isOne(id(at(validStageSignals_, stage))), terms);
    return select(when, literal(*pos.get(), type), rest);
}

// For a port controlled in one stage, the decoder has a single signal per port, so the stage plays
// no part in this lookup.
HDLExpression *ControllerComponent::instrValueChain(const ResrcPortPair &key,
                                                    ConditionalValueMap::Iterator pos, int stage) {
    auto decoded = decoderOutputSignals_.find(key);
    HDLExpression *end = valueChainEnd(key, decoded.atEnd() ? nullptr : *decoded.value(), stage);
    return conditionalValueChain(key, pos, stage, end);
}

// Differs from instrValueChain in where the decoded signal comes from: a shared port has one per
// stage. A stage without one falls through to the common value or 'nop'.
HDLExpression *ControllerComponent::sharedStageValueChain(const ResrcPortPair &key,
                                                          ConditionalValueMap::Iterator pos,
                                                          int stage) {
    HDLSignal *decoded = nullptr;
    auto stages = stageDecoderOutputSignals_.find(key);
    if (!stages.atEnd()) {
        auto atStage = stages.value()->find(stage);
        if (!atStage.atEnd())
            decoded = *atStage.value();
    }
    return conditionalValueChain(key, pos, stage, valueChainEnd(key, decoded, stage));
}

// Builds the same kind of nested select as conditionalValueChain, but compares the interrupt code.
// A value requested by routines A and B is chosen when the code equals A's or B's, and the rest of
// the chain decides otherwise.
HDLExpression *ControllerComponent::intrValueChain(const ResrcPortPair &key,
                                                   ControlValueMap::Iterator pos) {
    Type type;
    controlOutputType(key, type);
    if (pos.atEnd()) {
        String nop;
        nopValue(key.resource(), key.port(), nop);
        // A routine has no decoded signal or common value to fall back on, so a port that routines
        // control must have a 'nop'.
        if (nop.length() == 0)
            throw InternalError("Plg_ControllerComponent", 10098);
        return literal(nop, type);
    }
    HDLBooleanExp *terms = nullptr;
    for (auto who = pos.value()->begin(); !who.atEnd(); who.next())
        terms = boolOrOnto(
            terms, equals(id(intrCodeSignal_), id(interruptCode(who.get()->first(), 10139))));
    ControlValueMap::Iterator next = pos;
    next.next();
    HDLExpression *rest = intrValueChain(key, next);
    return terms ? select(terms, literal(*pos.get(), type), rest) : rest;
}

// A resource without a clock keeps its control value for every cycle its stage holds the
// instruction: a multi-cycle operation started in the stage's first cycle reads its output
// then. A clocked one acts only when the stage advances: a held program counter increment
// or register write would otherwise repeat, or take a value not yet valid.
HDLExpression *ControllerComponent::holdNop(const ResrcPortPair &key, int stage,
                                            HDLExpression *value) {
    // Only a port with a 'nop' value can be held; other ports keep following their chain. The hold
    // is the outermost select, so it overrides decoded and conditional values alike.
    String nop;
    if (nopValue(key.resource(), key.port(), nop) != 1)
        return value;
    Type type;
    controlOutputType(key, type);
    // The two tests differ in a stalled stage that holds an instruction, where valid is one and
    // advance is zero: the resource without a clock keeps its value, while the clocked one gets
    // 'nop'.
    if (!isClocked(key.resource()))
        return select(isZero(id(at(validStageSignals_, stage))), literal(nop, type), value);
    return select(isZero(id(at(advanceStageSignals_, stage))), literal(nop, type), value);
}

// A port held at 'nop' while its stage does not advance (a clocked resource's) must not be the
// source of a condition that decides, in the same stage, an interrupt or the start of a
// multi-cycle operation: the stage's advance depends on that condition, and the hold would
// close a combinational loop.
void ControllerComponent::checkHoldLoops() {
    // Bindings are what connect a condition's variable to the resource it is read from; without
    // them nothing can be traced.
    if (!bindings_)
        return;
    // (stage, resource) -> the held port, for every clocked resource's port with a 'nop' value.
    std::map<std::pair<int, std::string>, std::string> held;
    for (auto port = instrControlValues_.begin(); !port.atEnd(); port.next()) {
        String nop;
        if (nopValue(port.get()->resource(), port.get()->port(), nop) != 1 ||
            !isClocked(port.get()->resource()))
            continue;
        for (auto stage = port.value()->begin(); !stage.atEnd(); stage.next()) {
            // emplace keeps the first port found for a stage and resource. One is enough, since
            // the table is used to detect a hold and to name a port in the message.
            held.emplace(std::make_pair(*stage.get(), std::string(port.get()->resource().c_str())),
                         port.get()->port().c_str());
        }
    }
    // Resolves the variable to its source resource and throws if that resource has a held port in
    // the same stage. Any held port of the resource counts, whichever of its outputs the variable
    // is read from.
    auto check = [&](const String &instruction, const String &variable, int stage,
                     const std::string &what) {
        ConditionBinding binding;
        if (!bindings_->findVariable(instruction, variable, stage, binding))
            return;
        auto port = held.find(std::make_pair(stage, std::string(binding.tableName().c_str())));
        if (port == held.end())
            return;
        throw generationError(std::string("the control port `") + binding.tableName().c_str() +
                              "." + port->second + "' is held at its 'nop' value in stage `" +
                              stageName(stage).c_str() + "', where `" + variable.c_str() +
                              "', read from `" + binding.tableName().c_str() + "', decides " +
                              what + "; the hold would close a combinational loop.");
    };
    if (interrupts_)
        for (auto it = interrupts_->begin(); !it.atEnd(); it.next()) {
            auto *info = dynamic_cast<const InternalIntrSpecificInfo *>(it.value()->specific());
            if (it.value()->type() != INTR_INTERNAL || !info)
                continue;
            // An empty condition means there is no variable to trace, so such a throw site cannot
            // form a loop through a held port.
            for (auto site = info->throwSites().begin(); !site.atEnd(); site.next())
                if (site.value()->length() != 0)
                    check(*site.get(), *site.value(), info->stage(),
                          std::string("the interrupt `") + it.get()->c_str() + "' of `" +
                              site.get()->c_str() + "'");
        }
    forEachStageCalls(*instructions_, [&](const String &instr, int stage,
                                          const List<FuncExecInfo> &calls) {
        // Only calls with a condition to a function that has a protocol matter here: those are the
        // multi-cycle starts that depend on a computed value.
        for (auto call = calls.begin(); !call.atEnd(); call.next())
            if (call.get()->condition.length() != 0 &&
                functionProtocol(call.get()->resource, call.get()->function))
                check(instr, call.get()->condition, stage,
                      std::string("the start of `") + call.get()->resource.c_str() + "." +
                          call.get()->function.c_str() + "' in `" + instr.c_str() + "'");
    });
}

// The port of `resource' held at 'nop' that `function' sets (empty when it sets none).
std::string ControllerComponent::heldPortOf(const String &resource, const String &function) const {
    Map<String, String> values;
    functionControlValues(resource, function, values);
    // The first held port is enough, because the caller only tests for an empty result and quotes
    // the name in its message.
    for (auto port = values.begin(); !port.atEnd(); port.next()) {
        String nop;
        if (nopValue(resource, *port.get(), nop) == 1)
            return port.get()->c_str();
    }
    return std::string();
}

// A multi-cycle operation takes its inputs in the first cycle of its stage. A clocked
// resource's port is held at 'nop' until the stage advances, so a value it computes in the same
// stage is not there yet when the operation starts.
void ControllerComponent::checkHeldMultiCycleInputs() {
    if (!bindings_)
        return;
    // For each multi-cycle call, every argument is traced back to the call in the same stage that
    // produces it. If a clocked resource gives `a` and a multi-cycle function takes `a` in that
    // stage, the operation would read `a` in the first cycle, while the producer's control may
    // still be at 'nop'.
    forEachStageCalls(*instructions_, [&](const String &instr, int stage,
                                          const List<FuncExecInfo> &calls) {
        for (auto call = calls.begin(); !call.atEnd(); call.next()) {
            const FuncExecInfo &multi = *call.get();
            if (!functionProtocol(multi.resource, multi.function))
                continue;
            for (auto arg = multi.arguments.begin(); !arg.atEnd(); arg.next()) {
                ConditionBinding binding;
                // An argument bound in another stage, bound to no port, or read from a resource
                // without a clock does not depend on this stage's hold.
                if (!bindings_->findVariable(instr, *arg.get(), stage, binding) ||
                    binding.stage != stage || !binding.port || !isClocked(binding.tableName()))
                    continue;
                const String &source = binding.tableName();
                for (auto producer = calls.begin(); !producer.atEnd(); producer.next()) {
                    const FuncExecInfo &exec = *producer.get();
                    // Multi-cycle producers are passed over, since their start ports are driven by
                    // multiCycleControl, which adds no hold of its own.
                    if (!(exec.resource == source) ||
                        functionProtocol(exec.resource, exec.function))
                        continue;
                    // Another function of the same resource may run in this stage without
                    // producing this argument, so the output port has to match as well.
                    if (!functionHasOutput(source, exec.function, binding.port->name()))
                        continue;
                    // A producer that sets no held port does not wait for the stage to advance.
                    const std::string port = heldPortOf(source, exec.function);
                    if (port.empty())
                        continue;
                    throw generationError(
                        std::string("the control port `") + source.c_str() + "." + port +
                        "' of the clocked resource `" + source.c_str() +
                        "' is held at its 'nop' value until stage `" + stageName(stage).c_str() +
                        "' advances, but `" + source.c_str() + "." + exec.function.c_str() +
                        "' gives `" + arg.get()->c_str() + "' to the multi-cycle function `" +
                        multi.resource.c_str() + "." + multi.function.c_str() + "' in `" +
                        instr.c_str() + "', which starts in the stage's first cycle.");
                }
            }
        }
    });
}

// Builds the start expression, or with `cancel` the cancel expression, by making one term per
// requesting stage and joining them. `start` is the key of the start port in both cases, because
// requests and ready signals are filed under it, and it must have an entry in
// multiCycleStartRequests_. `previous` is the signal that drove the port before, or null.
HDLExpression *ControllerComponent::multiCycleControl(const ResrcPortPair &start,
                                                      const MultiCycleRecord &record, bool cancel,
                                                      HDLSignal *previous) {
    const int n = stageCount();
    auto stages = multiCycleStartRequests_.find(start);
    auto ready = multiCycleReadySignals_.find(start);
    if (ready.atEnd())
        throw InternalError("Plg_ControllerComponent", cancel ? 8672 : 8404);
    Map<int, HDLExpression *> kept;
    Map<int, bool> joinWithOr;
    HDLExpression *acc = nullptr;
    bool anyConflict = false;
    for (auto stage = stages.value()->begin(); !stage.atEnd(); stage.next()) {
        const int s = *stage.get();
        // Exactly one value per stage is allowed, because that value fixes the polarity of the
        // start port; two would contradict each other.
        if (stage.value()->size() > 1)
            throw InternalError("Plg_ControllerComponent", 8387);
        if (stage.value()->size() == 0)
            throw InternalError("Plg_ControllerComponent", 8391);
        auto readySignal = ready.value()->find(s);
        if (readySignal.atEnd())
            throw InternalError("Plg_ControllerComponent", cancel ? 8672 : 8404);
        HDLSignal *rdy = *readySignal.value();
        bool useOr;
        HDLExpression *term;
        if (!cancel) {
            // A requested "1" makes the start active high, anything else active low. With ready
            // and first cycle both one, the term is 1 for active high and 0 for active low; when
            // ready is zero it is 0 or 1, the inactive level.
            useOr = *stage.value()->begin().get() == String("1");
            // Where the stage has a solved signal, it can trigger the start as well as the first
            // cycle can.
            HDLSignal *solved = at(resconfSolvedSignals_, s);
            HDLExpression *first = id(at(firstCycleSignals_, s));
            if (useOr)
                term = bitAnd(id(rdy), solved ? bitOr(first, id(solved)) : first);
            else
                term = bitOr(bitNot(id(rdy)),
                             solved ? bitAnd(bitNot(first), bitNot(id(solved))) : bitNot(first));
        } else {
            // A cancel applies only to an operation that is still running, which cannot be told
            // without the finish input.
            if (!record.finInput)
                throw InternalError("Plg_ControllerComponent", 8681);
            useOr = record.cancelActive;
            HDLExpression *flush = id(at(doFlushSignals_, s));
            // Cancel is active when the stage is ready, the operation has not finished and the
            // stage is flushed. With an active-high finish, ready 1, finish 0 and flush 1 give 1
            // here; the active-low branch is the exact inverse and gives 0.
            if (record.cancelActive) {
                HDLExpression *running =
                    record.finActive ? bitNot(id(record.finInput)) : id(record.finInput);
                term = bitAnd(id(rdy), bitAnd(running, flush));
            } else {
                HDLExpression *finished =
                    record.finActive ? id(record.finInput) : bitNot(id(record.finInput));
                term = bitOr(bitNot(id(rdy)), bitOr(finished, bitNot(flush)));
            }
        }
        // The port may already be driven by single-stage or shared control. That signal then
        // replaces the inactive level while this stage is not ready, so other uses of the port
        // still get through.
        if (previous)
            term = select(notOne(id(rdy)), id(previous), term);
        // The join must follow the polarity so that one active stage is enough: OR for active
        // high, AND for active low. Active-low terms 1 and 0 give 0, which is active.
        acc = !acc ? term : (useOr ? bitOr(term, acc) : bitAnd(term, acc));
        if (!kept.insert(s, term) || !joinWithOr.insert(s, useOr))
            throw MemoryError();
        // Stall signals are filed one below the stage number, so the entry for stage 3 is found
        // under 2.
        if (!conflictStallSignals_.find(s - 1).atEnd())
            anyConflict = true;
    }
    // A stage stalled for a resource conflict lets the later stages of the same operation
    // decide.
    if (anyConflict)
        for (int j = 1; j <= n; ++j) {
            auto own = joinWithOr.find(j);
            auto stall = conflictStallSignals_.find(j - 1);
            if (own.atEnd() || stall.atEnd())
                continue;
            // Joins the terms of all later stages that request this operation. With requests in
            // stages 2 and 4, a stall of stage 2 selects the term of stage 4 alone. The last
            // requesting stage has nothing after it, so its stall changes nothing.
            HDLExpression *join = nullptr;
            for (int k = j + 1; k <= n; ++k) {
                if (stages.value()->find(k).atEnd())
                    continue;
                auto term = kept.find(k);
                if (term.atEnd())
                    throw InternalError("Plg_ControllerComponent", cancel ? 8780 : 8576);
                join = !join ? *term.value()
                             : (*own.value() ? bitOr(join, *term.value())
                                             : bitAnd(join, *term.value()));
            }
            // Because j rises, the select for the latest stalled stage is outermost and wins over
            // those of earlier stages.
            if (join)
                acc = select(isOne(id(*stall.value())), join, acc);
        }
    return acc;
}

namespace {

// Records signal as the one driving key's port; returns the signal it replaces, if any.
HDLSignal *replaceSignal(PortSignals &map, const ResrcPortPair &key, HDLSignal *signal) {
    auto it = map.find(key);
    if (!it.atEnd()) {
        // The old signal stays in the design and keeps its assignment. Multi-cycle control reads
        // it as an input of the new one, so it must be handed back rather than lost.
        HDLSignal *previous = *it.value();
        *it.value() = signal;
        return previous;
    }
    if (!map.insert(key, signal))
        throw MemoryError();
    return nullptr;
}

} // namespace

// The checks come first, so that a rejected description throws before any control statement is
// added. Multi-cycle control has to follow the single-stage and shared steps, because it takes
// over the signals they recorded and builds on them. The outputs are driven after that, when each
// port's final signal is known.
void ControllerComponent::makeResourceControl() {
    checkHoldLoops();
    checkHeldMultiCycleInputs();
    checkMultiCycleCalls();
    PortSignals instSignals, intrSignals;
    appendStatement(elements()->createCommentLine("resource control logic", 0));
    makeSingleStagePortControl(instSignals);
    makeSharedPortControl(instSignals);
    makeMultiCycleStartControl(instSignals);
    if (useInterrupt())
        makeInterruptValueControl(intrSignals);
    driveControlOutputs(instSignals, intrSignals);
    if (useInterrupt())
        driveMergeSelects();
    drivePipelineRegisterEnables();
}

// Ports controlled in one stage.
void ControllerComponent::makeSingleStagePortControl(PortSignals &instSignals) {
    for (auto port = instrControlValues_.begin(); !port.atEnd(); port.next()) {
        // Ports with several stages are left to makeSharedPortControl, which has to decide between
        // the stages.
        if (port.value()->size() != 1)
            continue;
        const ResrcPortPair &key = *port.get();
        int stage = *port.value()->begin().get();
        ConditionalValueMap::Iterator pos;
        auto conditional = conditionalAssignments_.find(key);
        // When conditional assignments exist, their stage and first value start the chain.
        // Otherwise `pos` stays at its default and the chain consists of its end value alone.
        if (!conditional.atEnd() && conditional.value()->size() != 0) {
            stage = *conditional.value()->begin().get();
            pos = conditional.value()->begin().value()->begin();
        }
        Type type;
        controlOutputType(key, type);
        HDLSignal *signal =
            newSignal(concat("resctrl_", key.resource(), "_", key.port(), "_inst"), type);
        replaceSignal(instSignals, key, signal);
        appendAssignment(signal, holdNop(key, stage, instrValueChain(key, pos, stage)));
    }
}

// Ports controlled in several stages.
void ControllerComponent::makeSharedPortControl(PortSignals &instSignals) {
    // Works in two steps: each stage gets a signal holding the value it wants, and these are then
    // merged by stage priority into one signal for the port.
    const int n = stageCount();
    for (auto port = sharedPortControlValues_.begin(); !port.atEnd(); port.next()) {
        const ResrcPortPair &key = *port.get();
        Type type;
        controlOutputType(key, type);
        // The hold is applied per stage, before merging, since each stage has its own valid and
        // advance signals. The merge below finds the signals again through resctrlSignalMap_.
        auto stageSignal = [&](int stage, HDLExpression *value) {
            HDLSignal *signal = newSignal(
                concat("resctrl_sh_", key.resource(), "_", key.port(), "_inst_", stageName(stage)),
                type);
            appendAssignment(signal, holdNop(key, stage, value));
            if (!tableSlot(resctrlSignalMap_, key, 0).insert(stage, signal))
                throw MemoryError();
        };
        // Stages before decode: every instruction behaves alike there, so the port takes the
        // value they share (or 'nop'); without it a port incremented in fetch and written
        // later would never be driven in fetch.
        const int d = decodeStageIndex();
        // The null stands for the decoded signal, so these stages go straight to the common value.
        for (auto s = port.value()->begin(); !s.atEnd(); s.next())
            if (*s.get() < d)
                stageSignal(*s.get(), valueChainEnd(key, nullptr, *s.get()));
        auto unconditional = sharedUnconditionalStages_.find(key);
        if (!unconditional.atEnd())
            for (auto s = unconditional.value()->begin(); !s.atEnd(); s.next())
                stageSignal(*s.get(), sharedStageValueChain(key, ConditionalValueMap::Iterator(),
                                                            *s.get()));
        auto conditional = sharedConditionalAssignments_.find(key);
        if (!conditional.atEnd())
            for (auto s = conditional.value()->begin(); !s.atEnd(); s.next())
                stageSignal(*s.get(), sharedStageValueChain(key, s.value()->begin(), *s.get()));

        auto perStage = resctrlSignalMap_.find(key);
        // Merging needs both the stage signals and the hazard signals; a port without either gets
        // no merged signal from this step.
        auto hazards = hazardSignals_.find(key);
        if (perStage.atEnd() || hazards.atEnd())
            continue;
        // The smallest stage is searched for explicitly, with -1 meaning none found yet, because
        // the merge treats it differently.
        int first = -1;
        for (auto s = perStage.value()->begin(); !s.atEnd(); s.next())
            if (first < 0 || *s.get() < first)
                first = *s.get();
        const Type sharedType = (*perStage.value()->begin().value())->type();
        String nop;
        nopValue(key.resource(), key.port(), nop);
        HDLExpression *acc = literal(nop, sharedType);
        for (int k = 1; k <= n; ++k) {
            auto hazard = hazards.value()->find(k);
            auto signal = perStage.value()->find(k);
            if (hazard.atEnd() || signal.atEnd())
                continue;
            // A later stage takes the port only if it is valid and its hazard signal is one; the
            // earliest needs only to be valid, since it is innermost and any later claim overrides
            // it. Stages 1 and 3 give: stage 3's value if valid and hazard are one there, else
            // stage 1's value if valid, else 'nop'.
            HDLBooleanExp *when = isOne(id(at(validStageSignals_, k)));
            if (k != first)
                when = boolAnd(when, isOne(id(*hazard.value())));
            acc = select(when, id(*signal.value()), acc);
        }
        HDLSignal *signal =
            newSignal(concat("resctrl_sh_", key.resource(), "_", key.port(), "_inst"), sharedType);
        appendAssignment(signal, acc);
        replaceSignal(instSignals, key, signal);
    }
}

// Multi-cycle start and cancel ports.
void ControllerComponent::makeMultiCycleStartControl(PortSignals &instSignals) {
    for (auto start = multiCycleStartRequests_.begin(); !start.atEnd(); start.next()) {
        const ResrcPortPair &key = *start.get();
        if (start.value()->size() == 0)
            throw InternalError("Plg_ControllerComponent", 8328);
        auto record = multiCycleFunctions_.find(key);
        if (record.atEnd())
            throw InternalError("Plg_ControllerComponent", 8336);
        HDLSignal *startSignal =
            newSignal(concat("resctrl_mc_", key.resource(), "_", key.port(), "_inst"), Type());
        // The new signal is recorded before its expression is built, because the expression needs
        // the signal that was replaced.
        HDLSignal *previous = replaceSignal(instSignals, key, startSignal);
        appendAssignment(startSignal, multiCycleControl(key, *record.value(), false, previous));

        // The cancel port gets its own key for recording the signal, but multiCycleControl below
        // is still called with the start key.
        const ResrcPortPair cancelKey(key.resource(), record.value()->cancelPort);
        HDLSignal *cancelSignal = newSignal(
            concat("resctrl_mc_", key.resource(), "_", record.value()->cancelPort, "_inst"),
            Type());
        HDLSignal *previousCancel = replaceSignal(instSignals, cancelKey, cancelSignal);
        appendAssignment(cancelSignal,
                         multiCycleControl(key, *record.value(), true, previousCancel));
    }
}

// Values that interrupt routines ask for.
void ControllerComponent::makeInterruptValueControl(PortSignals &intrSignals) {
    for (auto port = xcptControlValues_.begin(); !port.atEnd(); port.next()) {
        const ResrcPortPair &key = *port.get();
        Type type;
        controlOutputType(key, type);
        HDLSignal *signal =
            newSignal(concat("resctrl_", key.resource(), "_", key.port(), "_intr"), type);
        replaceSignal(intrSignals, key, signal);
        // No hold is added here: valid and advance belong to stages, and a routine has none.
        appendAssignment(signal, intrValueChain(key, port.value()->begin()));
    }
}

// The control outputs.
void ControllerComponent::driveControlOutputs(const PortSignals &instSignals,
                                              const PortSignals &intrSignals) {
    const bool interrupts = useInterrupt();
    for (auto out = controlOutputs_.begin(); !out.atEnd(); out.next()) {
        const ResrcPortPair &key = *out.value();
        // These two kinds of output are assigned by driveMergeSelects and
        // drivePipelineRegisterEnables; assigning them here too would give them two drivers.
        if (!mergeSelectRequests_.find(key).atEnd() || !registerEnableRequests_.find(key).atEnd())
            continue;
        HDLOutPort *output = *out.get();
        auto inst = instSignals.find(key);
        auto intr = intrSignals.find(key);
        String nop;
        nopValue(key.resource(), key.port(), nop);
        // A port without a 'nop' rests at zero, padded to its width: a 3-bit output gets "000".
        if (nop.length() == 0)
            nop = repeatChar('0', output->type().width());
        HDLExpression *value = literal(nop, output->type());
        // Instruction values pass only while the handling signal is zero and routine values only
        // while it is one, so the two selects never compete. A port that only instructions control
        // therefore goes to its resting value during a routine.
        if (interrupts) {
            if (!inst.atEnd())
                value = select(isZero(id(interruptHandlingSignal_)), id(*inst.value()), value);
            if (!intr.atEnd())
                value = select(isOne(id(interruptHandlingSignal_)), id(*intr.value()), value);
        } else if (!inst.atEnd()) {
            value = id(*inst.value());
        }
        appendAssignment(output, value);
    }
}

// Merge selectors pass the interrupt routine's edge while an interrupt is handled.
void ControllerComponent::driveMergeSelects() {
    for (auto merge = mergeSelectRequests_.begin(); !merge.atEnd(); merge.next()) {
        auto output = controlOutputIndex_.find(*merge.get());
        if (output.atEnd() || !merge.value()->component)
            throw InternalError("Plg_ControllerComponent", 8992);
        // The data path must connect the routine's edge to input 1 and the instructions' edge to
        // input 0, as the codes are taken by position.
        const SelectorComponent *selector = merge.value()->component;
        appendAssignment(*output.value(),
                         select(isOne(id(interruptHandlingSignal_)),
                                elements()->createLiteral(selector->selectValue(1)),
                                elements()->createLiteral(selector->selectValue(0))));
    }
}

// Pipeline registers load when their stage's registers do.
void ControllerComponent::drivePipelineRegisterEnables() {
    for (auto reg = registerEnableRequests_.begin(); !reg.atEnd(); reg.next()) {
        auto output = controlOutputIndex_.find(*reg.get());
        // requestRegisterEnableControl records the request and creates the output together, so a
        // missing output means the tables no longer agree.
        if (output.atEnd())
            throw InternalError("Plg_ControllerComponent", 9040);
        // All registers of one stage share the same enable signal, so they load in the same cycle.
        appendAssignment(*output.value(), id(at(piperegEnbSignals_, reg.value()->stage)));
    }
}

} // namespace Plg
