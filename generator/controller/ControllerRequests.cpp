// Control requests of the data path: each selector or pipeline register that the data path
// inserts gets one CTRLOUT_ output for its select or enable input, and the selectors that
// choose by instruction, stage or routine record which select value each one needs.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/hdl/RegisterComponent.h"
#include "generator/hdl/SelectorComponent.h"

namespace Plg {

// The output is named after the key, so resource `r` and port `sel` give ctrlout_r_sel. The type
// has to be that of the select or enable input the output will feed, because the driving code
// builds its literals from the output's type.
void ControllerComponent::makeRequestOutput(const ResrcPortPair &key, const Type &type) {
    HDLOutPort *output =
        newOutPort(concat("ctrlout_", key.resource(), "_", key.port()), type, PORT_CTRL);
    registerControlOutput(output, key);
    registerControlPort(output, key);
}

// Flattens one edge into (instruction, condition input) pairs and appends them to `out` without
// clearing it. An instruction with two conditions gives two pairs, which the value chains later
// join with OR. The condition inputs must be in conditionInputIndex_ before this runs; errorLine
// tells which caller failed.
void ControllerComponent::appendRequesters(const SelectInstructions &instructions, int useStage,
                                           int errorLine, List<ControlRequester> &out) const {
    for (auto it = instructions.begin(); !it.atEnd(); it.next()) {
        const String &name = *it.get();
        const List<SelectCondition> &conditions = *it.value();
        // A null input marks an unconditional request. uniformStageValue accepts only such pairs,
        // so the null must not be replaced by some dummy input.
        if (conditions.size() == 0) {
            if (!out.pushBack(ControlRequester(name, nullptr)))
                throw MemoryError();
            continue;
        }
        for (auto c = conditions.begin(); !c.atEnd(); c.next()) {
            ControlInputSource source;
            source.resource = c.get()->resource;
            source.port = c.get()->port;
            // Routines have no stages: their conditions are looked up with -1 for both.
            source.sourceStage = useStage < 0 ? -1 : c.get()->stage;
            // The stage of use is part of the lookup key, so the same condition read in two stages
            // is looked up as two separate inputs.
            source.useStage = useStage;
            auto input = conditionInputIndex_.find(source);
            if (input.atEnd())
                throw InternalError("Plg_ControllerComponent", errorLine);
            if (!out.pushBack(ControlRequester(name, *input.value())))
                throw MemoryError();
        }
    }
}

// Exactly two inputs are required because driveMergeSelects knows only two codes: input 1 while an
// interrupt is handled and input 0 otherwise. No requesters are recorded, since the choice does
// not depend on the instruction.
void ControllerComponent::requestMergeSelectControl(const String &name,
                                                    const SelectRequest &selector) {
    if (selector.component->inputs() != 2)
        throw InternalError("Plg_ControllerComponent", 674);
    const ResrcPortPair key(name, selector.component->sel()->name());
    mergeSelectRequests_.insert(key, selector);
    makeRequestOutput(key, selector.component->sel()->type());
}

// The stored request keeps the register's stage, from which drivePipelineRegisterEnables later
// picks the enable signal.
void ControllerComponent::requestRegisterEnableControl(const String &name,
                                                       const RegisterRequest &reg) {
    const ResrcPortPair key(name, reg.component->enb()->name());
    registerEnableRequests_.insert(key, reg);
    makeRequestOutput(key, reg.component->enb()->type());
}

// The position in `inputs` must match the selector's input number, as the third edge is recorded
// under selectValue(2).
void ControllerComponent::requestStageSelectControl(const String &name,
                                                    const SelectRequest &selector,
                                                    const List<SelectInstructions> &inputs,
                                                    int stage) {
    ControlValueMap values;
    int i = 0;
    for (auto in = inputs.begin(); !in.atEnd(); in.next(), ++i) {
        List<ControlRequester> requesters;
        appendRequesters(*in.get(), stage, 301, requesters);
        values.insert(selector.component->selectValue(i).bits(), requesters);
    }
    Map<int, ControlValueMap> byStage;
    // A map with one stage gives this request the same shape as one from
    // requestInstrSelectControl, so both kinds can share instrControlValues_.
    byStage.insert(stage, values);
    const ResrcPortPair key(name, selector.component->sel()->name());
    instrControlValues_.insert(key, byStage);
    instrSelectRequests_.insert(key, selector);
    makeRequestOutput(key, selector.component->sel()->type());
}

// The selector input is the position of the entry in `stages`, not the stage number: if the map
// yields stages 2 and 4 in that order, they use selectValue(0) and selectValue(1).
void ControllerComponent::requestInstrSelectControl(
    const String &name, const SelectRequest &selector,
    const Map<int, List<SelectInstructions>> &stages) {
    Map<int, ControlValueMap> byStage;
    int k = 0;
    for (auto st = stages.begin(); !st.atEnd(); st.next(), ++k) {
        const int useStage = *st.get();
        const String bits = selector.component->selectValue(k).bits();
        List<ControlRequester> requesters;
        ControlValueMap values;
        // Each edge's pairs are offered under input k's code; the map keeps the first
        // offer, so later edges of the same stage entry are not recorded.
        for (auto edge = st.value()->begin(); !edge.atEnd(); edge.next()) {
            appendRequesters(*edge.get(), useStage, 437, requesters);
            values.insert(bits, requesters);
        }
        byStage.insert(useStage, values);
    }
    const ResrcPortPair key(name, selector.component->sel()->name());
    instrControlValues_.insert(key, byStage);
    instrSelectRequests_.insert(key, selector);
    makeRequestOutput(key, selector.component->sel()->type());
}

// Routines are kept in tables of their own, without a stage level, because
// makeInterruptValueControl selects their values by interrupt code alone.
void ControllerComponent::requestXcptSelectControl(const String &name,
                                                   const SelectRequest &selector,
                                                   const List<SelectInstructions> &inputs) {
    ControlValueMap values;
    int i = 0;
    for (auto in = inputs.begin(); !in.atEnd(); in.next(), ++i) {
        List<ControlRequester> requesters;
        appendRequesters(*in.get(), -1, 613, requesters);
        values.insert(selector.component->selectValue(i).bits(), requesters);
    }
    const ResrcPortPair key(name, selector.component->sel()->name());
    xcptControlValues_.insert(key, values);
    xcptSelectRequests_.insert(key, selector);
    makeRequestOutput(key, selector.component->sel()->type());
}

} // namespace Plg
