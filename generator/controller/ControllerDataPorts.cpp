// The controller's interface to the data path: the lookups over the resource table, the PC
// and IR data ports, the condition inputs, the multi-cycle handshake ports, the control
// outputs and the tables of the control values that instructions and routines request.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/core/Utility.h"
#include "generator/hdl/SelectorComponent.h"

namespace Plg {

namespace {

// Turns the resource table, the instructions and the interrupt routines into the controller's HDL
// ports and into tables of requested control values. Condition inputs must be made before the
// multi-cycle signals and the instruction values are collected, since both look conditions up
// through forEachInstrFuncExec. The value tables and multi-cycle records must in turn be filled
// before makeControlOutputs, which creates an output for each of their keys that has none yet.
// Ports are kept in pairs of maps, one by port and one by key, and the key lookup is what prevents
// duplicates.
const ResourceInfo *findResource(const ResourceMap *resources, const String &name) {
    if (!resources)
        return nullptr;
    auto it = resources->find(name);
    return it.atEnd() ? nullptr : it.value();
}

} // namespace

// Lookups -------------------------------------------------------------------------------

const String &ControllerComponent::pcResourceName() {
    // The name is searched for once and then kept in pcResourceName_. If several resources have
    // the program counter usage, the first in map order wins.
    if (pcResourceName_.length() == 0) {
        for (auto it = resources_->begin(); !it.atEnd(); it.next())
            if (it.value()->usage == RESUSG_PROGCOUNTER) {
                pcResourceName_ = *it.get();
                break;
            }
        if (pcResourceName_.length() == 0)
            throw InternalError("Plg_ControllerComponent", 10403);
    }
    return pcResourceName_;
}

// A null result means that the function exists but is not multi-cycle; an unknown resource or
// function throws instead, so callers need not tell the cases apart.
const MultiCycleProtocol *ControllerComponent::functionProtocol(const String &resource,
                                                                const String &function) const {
    const ResourceInfo *info = findResource(resources_, resource);
    if (!info)
        throw InternalError("Plg_ControllerComponent", 10501);
    auto fn = info->functions.find(function);
    if (fn.atEnd())
        throw InternalError("Plg_ControllerComponent", 10509);
    const CtrlProtocol *protocol = fn.value()->protocol();
    if (!protocol || protocol->kind() != 2)
        return nullptr;
    // The cast is unchecked and relies on kind 2 being used for MultiCycleProtocol objects alone.
    return static_cast<const MultiCycleProtocol *>(protocol);
}

// One clock port is enough. An unknown resource counts as not clocked and raises no error, unlike
// in functionProtocol.
bool ControllerComponent::isClocked(const String &resource) const {
    const ResourceInfo *info = findResource(resources_, resource);
    if (!info)
        return false;
    for (auto port = info->ports.begin(); !port.atEnd(); port.next())
        if (port.get()->isClock())
            return true;
    return false;
}

// An unknown resource, function or port gives false in each case, so false does not prove that the
// function exists.
bool ControllerComponent::functionHasOutput(const String &resource, const String &function,
                                            const String &port) const {
    const ResourceInfo *info = findResource(resources_, resource);
    if (!info)
        return false;
    auto fn = info->functions.find(function);
    return !fn.atEnd() && !fn.value()->outputs().find(port).atEnd();
}

const PortInfo *ControllerComponent::findResourcePort(const String &resource,
                                                      const String &port) const {
    const ResourceInfo *info = findResource(resources_, resource);
    if (!info)
        return nullptr;
    // One index of the resource's ports by name, the first port of each name, made on the
    // first question about that resource.
    auto indexed = resourcePortIndex_.find(resource);
    // The index is filled from within a const method, so the member acts as a cache. Its pointers
    // refer to the port records inside the resource table, which must therefore stay unchanged
    // once the first lookup was made.
    if (indexed.atEnd()) {
        Map<String, const PortInfo *> ports;
        for (auto it = info->ports.begin(); !it.atEnd(); it.next())
            ports.insert(it.get()->name(), it.get());
        if (!resourcePortIndex_.insert(resource, ports))
            throw MemoryError();
        // The earlier iterator stood at the end of the map, so the new entry has to be looked up
        // again.
        indexed = resourcePortIndex_.find(resource);
    }
    auto found = indexed.value()->find(port);
    return found.atEnd() ? nullptr : *found.value();
}

// Replaces the contents of out and never merges into them: a function without a suitable protocol
// leaves it empty, which callers read as "drives no ports".
void ControllerComponent::functionControlValues(const String &resource, const String &function,
                                                Map<String, String> &out) const {
    const ResourceInfo *info = findResource(resources_, resource);
    if (!info)
        throw InternalError("Plg_ControllerComponent", 10453);
    auto fn = info->functions.find(function);
    if (fn.atEnd())
        throw InternalError("Plg_ControllerComponent", 10461);
    const CtrlProtocol *protocol = fn.value()->protocol();
    // Kinds 1 and 2 share this cast because a multi-cycle protocol also carries ordinary control
    // signals; it holds only while MultiCycleProtocol derives from SingleCycleProtocol.
    if (protocol && (protocol->kind() == 1 || protocol->kind() == 2))
        out = static_cast<const SingleCycleProtocol *>(protocol)->controlSignals();
    else
        out.clear();
}

// Returns 1 only if the value was taken from the resource's "nop" function, and 0 for a default. A
// 4-bit port of a resource without "nop" yields "0000" and 0.
int ControllerComponent::nopValue(const String &resource, const String &port, String &out) const {
    out = String();
    if (const PortInfo *info = findResourcePort(resource, port)) {
        const String zeros = repeatChar('0', info->type().width());
        const ResourceInfo *res = findResource(resources_, resource);
        // Must be tested first, because functionControlValues throws for a function that the
        // resource does not have.
        if (res->functions.find("nop").atEnd()) {
            out = zeros;
            return 0;
        }
        Map<String, String> values;
        functionControlValues(resource, "nop", values);
        auto value = values.find(port);
        if (!value.atEnd()) {
            out = *value.value();
            return 1;
        }
        // The "nop" function exists but says nothing about this port, so zeros are used as if
        // there were none.
        out = zeros;
        return 0;
    }
    // The key is not a resource port, so it may be the select input of a selector. Instruction
    // requests are searched before routine requests, and the width comes from the selector's
    // component. If neither knows the key, out stays empty.
    const ResrcPortPair key(resource, port);
    auto request = instrSelectRequests_.find(key);
    if (request.atEnd())
        request = xcptSelectRequests_.find(key);
    if (!request.atEnd() && request.value()->component)
        out = repeatChar('0', request.value()->component->sel()->type().width());
    return 0;
}

// Works only for keys that already passed through registerControlOutput; asking earlier is an
// internal error.
void ControllerComponent::controlOutputType(const ResrcPortPair &key, Type &out) const {
    auto it = controlOutputIndex_.find(key);
    if (it.atEnd())
        throw InternalError("Plg_ControllerComponent", 10617);
    out = (*it.value())->type();
}

// Data ports ----------------------------------------------------------------------------

void ControllerComponent::makeRegisterDataInput(int usage, const char *noRead, const char *badRead,
                                                int noResourceLine, int noPortLine,
                                                Pair<HDLInPort *, ResrcPortPair> &out) {
    // Shared by the PC and IR inputs: it takes the first resource with the given usage, and the
    // line numbers passed in keep the internal errors of the two callers apart.
    const String *name = nullptr;
    const ResourceInfo *info = nullptr;
    for (auto it = resources_->begin(); !it.atEnd(); it.next())
        if (it.value()->usage == usage) {
            name = it.get();
            info = it.value();
            break;
        }
    if (!info)
        throw InternalError("Plg_ControllerComponent", noResourceLine);
    auto read = info->functions.find("read");
    if (read.atEnd())
        throw generationError(noRead);
    const List<String> &outputs = read.value()->outputs();
    // The single output of "read" is taken as the register's data port, so none or several would
    // leave the choice undefined.
    if (outputs.size() != 1)
        throw generationError(badRead);
    const String &outputName = *outputs.begin().get();
    const PortInfo *port = findResourcePort(*name, outputName);
    if (!port)
        throw InternalError("Plg_ControllerComponent", noPortLine);
    // A resource PC whose "read" outputs data_out gives datain_PC_data_out. The type is copied
    // from the resource's port so that the widths match.
    HDLInPort *input =
        newInPort(concat("datain_", *name, "_", outputName), port->type(), PORT_DATA);
    out = Pair<HDLInPort *, ResrcPortPair>(input, ResrcPortPair(*name, outputName));
}

void ControllerComponent::makePcInput() {
    makeRegisterDataInput(RESUSG_PROGCOUNTER,
                          "the resource specified as a PC does not have 'read' function.",
                          "illegal specification of 'read' function exported by the PC "
                          "resource.",
                          1617, 1662, pcInput_);
}

// Differs from makePcInput only in the usage searched for, the messages, the error numbers and the
// member that is filled.
void ControllerComponent::makeIrInput() {
    makeRegisterDataInput(RESUSG_INSTRREG,
                          "the resource specified as an IR does not have 'read' function.",
                          "illegal specification of 'read' function exported by the IR "
                          "resource.",
                          1791, 1836, irInput_);
}

// Reads the type through pcInput_, so makePcInput must have run before.
void ControllerComponent::makeSavedPcOutput() {
    savedPcOutput_ = newOutPort("DATAOUT_SAVED_PC", pcInput_.first()->type(), PORT_DATA);
}

void ControllerComponent::makeDSOffsetOutput() {
    const int slots = numDelayedSlots();
    // Up to one slot the default type is used; above that, a bitsNeeded result of 2 gives a vector
    // with the range 1 down to 0.
    const Type type = slots <= 1 ? Type() : Type(SIG_BITVECTOR, Range(bitsNeeded(slots) - 1, 0));
    dsOffsetOutput_ = newOutPort("DATAOUT_DS_OFFSET", type, PORT_DATA);
}

// Condition inputs ----------------------------------------------------------------------

bool ControllerComponent::conditionSource(const String &variable, const String &instruction,
                                          int useStage, int noTableLine, int noBindingLine,
                                          ControlInputSource &source, String &resourceName) const {
    // Either everything is filled in and true is returned, or an exception is thrown. There is no
    // false result, which is why the callers ignore it.
    if (!bindings_ || !bindings_->hasInstruction(instruction))
        throw InternalError("Plg_ControllerComponent", noTableLine);
    ConditionBinding binding;
    if (!bindings_->findVariable(instruction, variable, useStage, binding))
        throw InternalError("Plg_ControllerComponent", noBindingLine);
    source.resource = binding.resource;
    source.port = binding.port;
    // sourceStage is where the table says the value comes from, useStage is where the condition is
    // tested; the two may differ.
    source.sourceStage = binding.stage;
    source.useStage = useStage;
    resourceName = binding.resourceName;
    return true;
}

void ControllerComponent::addConditionInput(const String &variable, const String &instruction,
                                            int useStage) {
    ControlInputSource source;
    String resourceName;
    conditionSource(variable, instruction, useStage, 9087, 9094, source, resourceName);
    // Different variables or instructions can be bound to the same source; they then share one
    // input port.
    if (!conditionInputIndex_.find(source).atEnd())
        return;
    String name = concat("ctrlin_", resourceName);
    const String &portName = source.port->name();
    // A port name that begins with an underscore is left out, and the resource name stands alone.
    if (portName.c_str()[0] != '_')
        name = concat(name, "_", portName);
    name = concat(name, "_", stageName(source.sourceStage));
    // With stages named EX and MEM, port flag of resource CMP taken and tested in EX gives
    // ctrlin_CMP_flag_EX; tested in MEM it becomes ctrlin_CMP_flag_EX_MEM. The extra suffix keeps
    // the two names apart.
    if (useStage != source.sourceStage)
        name = concat(name, "_", stageName(useStage));
    HDLInPort *input = newInPort(name, Type(), PORT_CTRL);
    // Both directions must be entered together: findConditionInput searches by source, while
    // conditionInputs_ leads from a port back to its source.
    if (!conditionInputs_.insert(input, source) || !conditionInputIndex_.insert(source, input))
        throw MemoryError();
}

// Returns null if no input was made for the source. Since null also stands for "no condition" in
// the request tables, makeConditionInputs has to run before this is used.
HDLInPort *ControllerComponent::findConditionInput(const String &variable,
                                                   const String &instruction, int useStage) const {
    ControlInputSource source;
    String resourceName;
    conditionSource(variable, instruction, useStage, 10551, 10558, source, resourceName);
    auto it = conditionInputIndex_.find(source);
    return it.atEnd() ? nullptr : *it.value();
}

void ControllerComponent::makeConditionInputs() {
    for (auto in = instructions_->begin(); !in.atEnd(); in.next()) {
        const String &instruction = *in.get();
        const StageFuncExecTable &stages = in.value()->funcExecs();
        for (int i = 1; i <= stages.count(); ++i) {
            const FuncExecList *execs = stages.get(i);
            // Each stage up to count() must have a list, even if it is empty; a null list is an
            // internal error and not a stage without work.
            if (!execs)
                throw InternalError("Plg_ControllerComponent", 1072);
            for (auto fe = execs->begin(); !fe.atEnd(); fe.next())
                if (fe.get()->condition.length() != 0)
                    addConditionInput(fe.get()->condition, instruction, i);
        }
    }
    // Interrupts are optional; without a table the instruction conditions are the whole set.
    if (!interrupts_)
        return;
    for (auto intr = interrupts_->begin(); !intr.atEnd(); intr.next()) {
        if (intr.value()->type() != INTR_INTERNAL)
            continue;
        const auto *internal =
            dynamic_cast<const InternalIntrSpecificInfo *>(intr.value()->specific());
        if (!internal)
            throw InternalError("Plg_ControllerComponent", 1105);
        // Throw sites map an instruction to the variable that triggers the interrupt. A site with
        // an empty variable needs no input, and all sites of one interrupt are tested in the same
        // stage.
        for (auto site = internal->throwSites().begin(); !site.atEnd(); site.next())
            if (site.value()->length() != 0)
                addConditionInput(*site.value(), *site.get(), internal->stage());
    }
}

// Control outputs -----------------------------------------------------------------------

void ControllerComponent::registerControlPort(HDLPort *port, const ResrcPortPair &key) {
    // Inputs and outputs are both entered here, so that makeMultiCycleSignals can find an existing
    // fin or cancel port by its key alone.
    if (!controlPorts_.insert(port, key))
        throw MemoryError();
    controlPortIndex_.insert(key, port); // the first port of a key stays its port
}

// Covers outputs only, and controlOutputType depends on it. An output has to be entered through
// registerControlPort as well, or the search by key for any port would miss it.
void ControllerComponent::registerControlOutput(HDLOutPort *output, const ResrcPortPair &key) {
    if (!controlOutputs_.insert(output, key))
        throw MemoryError();
    controlOutputIndex_.insert(key, output);
}

void ControllerComponent::addControlOutput(const ResrcPortPair &key) {
    // The same key may occur in several of the tables that makeControlOutputs walks, or already
    // belong to a cancel output; this check keeps it at one port.
    if (!controlOutputIndex_.find(key).atEnd())
        return;
    // findResourcePort returns null for an unknown resource too, so this separate test is what
    // gives that case its own error number.
    if (!findResource(resources_, key.resource()))
        throw InternalError("Plg_ControllerComponent", 9438);
    const PortInfo *port = findResourcePort(key.resource(), key.port());
    if (!port)
        throw InternalError("Plg_ControllerComponent", 9458);
    HDLOutPort *output =
        newOutPort(concat("ctrlout_", key.resource(), "_", key.port()), port->type(), PORT_CTRL);
    registerControlOutput(output, key);
    registerControlPort(output, key);
}

void ControllerComponent::makeControlOutputs() {
    for (auto it = instrControlValues_.begin(); !it.atEnd(); it.next())
        addControlOutput(*it.get());
    // These keys are the start ports of multi-cycle functions; their cancel ports were already
    // given outputs in makeMultiCycleSignals.
    for (auto it = multiCycleFunctions_.begin(); !it.atEnd(); it.next())
        addControlOutput(*it.get());
    for (auto it = xcptControlValues_.begin(); !it.atEnd(); it.next())
        addControlOutput(*it.get());
}

// Multi-cycle handshakes ----------------------------------------------------------------

template <class Visit>
void ControllerComponent::forEachInstrFuncExec(int missingStage, Visit visit) {
    // Calls visit once for each function execution, with its stage counted from 1. The condition
    // argument is null for an unconditional execution. missingStage is the error number of the
    // caller, so a missing list can be traced to the pass that met it.
    for (auto in = instructions_->begin(); !in.atEnd(); in.next()) {
        const String &instruction = *in.get();
        const StageFuncExecTable &stages = in.value()->funcExecs();
        for (int i = 1; i <= stages.count(); ++i) {
            const FuncExecList *execs = stages.get(i);
            if (!execs)
                throw InternalError("Plg_ControllerComponent", missingStage);
            for (auto fe = execs->begin(); !fe.atEnd(); fe.next()) {
                const FuncExecInfo &exec = *fe.get();
                HDLInPort *condition = exec.condition.length() != 0
                                           ? findConditionInput(exec.condition, instruction, i)
                                           : nullptr;
                visit(instruction, i, exec, condition);
            }
        }
    }
}

void ControllerComponent::makeMultiCycleSignals() {
    forEachInstrFuncExec(1170, [this](const String &instruction, int i, const FuncExecInfo &exec,
                                      HDLInPort *condition) {
        const MultiCycleProtocol *protocol = functionProtocol(exec.resource, exec.function);
        // Functions without a multi-cycle protocol need no handshake; their control values are
        // gathered by collectInstrControlValues.
        if (!protocol)
            return;

        const ResrcPortPair fin(exec.resource, protocol->finSignal().first());
        HDLPort *finPort = nullptr;
        // Many executions may use the same fin port, so a port is created only for the first and
        // reused afterwards.
        auto knownFin = controlPortIndex_.find(fin);
        if (!knownFin.atEnd()) {
            finPort = *knownFin.value();
        } else {
            finPort =
                newInPort(concat("ctrlin_", fin.resource(), "_", fin.port()), Type(), PORT_CTRL);
            registerControlPort(finPort, fin);
        }

        const ResrcPortPair cancel(exec.resource, protocol->cancelSignal().first());
        HDLPort *cancelPort = nullptr;
        auto knownCancel = controlPortIndex_.find(cancel);
        if (!knownCancel.atEnd()) {
            cancelPort = *knownCancel.value();
        } else {
            // Cancel is driven by the controller, so unlike fin it becomes an output and must be
            // entered in both the port and the output tables.
            HDLOutPort *output = newOutPort(
                concat("ctrlout_", cancel.resource(), "_", cancel.port()), Type(), PORT_CTRL);
            registerControlPort(output, cancel);
            registerControlOutput(output, cancel);
            cancelPort = output;
        }

        const ResrcPortPair start(exec.resource, protocol->startSignal().first());
        // The record is made once per start port, from the first execution that reaches it; later
        // ones with the same start port add only their start requests below.
        if (multiCycleFunctions_.find(start).atEnd()) {
            MultiCycleRecord record;
            record.finPort = fin.port();
            // The second part of a protocol signal is its active level: 1 means active high,
            // anything else is recorded as active low.
            record.finActive = protocol->finSignal().second() == 1;
            // The lookup by key does not tell the direction of a port, so the cast leaves null
            // here if the known port is not an input.
            record.finInput = dynamic_cast<HDLInPort *>(finPort);
            record.cancelPort = cancel.port();
            record.cancelActive = protocol->cancelSignal().second() == 1;
            record.cancelOutput = dynamic_cast<HDLOutPort *>(cancelPort);
            if (!multiCycleFunctions_.insert(start, record))
                throw MemoryError();
        }

        // The nesting is start port, stage, start value, condition, then instructions. An
        // unconditional start of an active-high function by instruction div in stage 3 is filed
        // under stage 3, "1" and the null condition.
        auto &byStage = tableSlot(multiCycleStartRequests_, start, 1324);
        auto &byValue = tableSlot(byStage, i, 1338);
        auto &byCondition =
            tableSlot(byValue, String(protocol->startSignal().second() == 1 ? "1" : "0"), 1354);
        auto &entry = tableSlot(byCondition, condition, 1373);
        if (!entry.first().insert(instruction))
            throw MemoryError();
    });
}

// Control-value tables ------------------------------------------------------------------

void ControllerComponent::recordInstrControlValue(const String &resource, const String &port,
                                                  int stage, const String &value,
                                                  const String &instruction, HDLInPort *condition) {
    // The nesting is port, stage, value, requesters. If add and sub drive one port in stage 3 with
    // "00" and "01", there are two values but one stage, so makeResourceConflictDetection skips
    // the port; a further request in stage 2 makes it a shared port.
    auto &byStage = tableSlot(instrControlValues_, ResrcPortPair(resource, port), 9280);
    auto &byValue = tableSlot(byStage, stage, 9298);
    auto &requesters = tableSlot(byValue, value, 9316);
    // Requesters form a list, so an instruction that asks for the same value under two conditions
    // keeps both entries.
    if (!requesters.pushBack(ControlRequester(instruction, condition)))
        throw MemoryError();
}

void ControllerComponent::recordXcptControlValue(const String &resource, const String &port,
                                                 const String &value, const String &routine,
                                                 HDLInPort *condition) {
    // There is no stage level here, so requests of routines do not take part in the stage
    // comparison made for instruction conflicts.
    auto &byValue = tableSlot(xcptControlValues_, ResrcPortPair(resource, port), 9374);
    auto &requesters = tableSlot(byValue, value, 9392);
    if (!requesters.pushBack(ControlRequester(routine, condition)))
        throw MemoryError();
}

void ControllerComponent::collectInstrControlValues() {
    forEachInstrFuncExec(1897, [this](const String &instruction, int stage,
                                      const FuncExecInfo &exec, HDLInPort *condition) {
        Map<String, String> values;
        functionControlValues(exec.resource, exec.function, values);
        // One execution may drive several ports, and each port gets its own entry with the same
        // stage, instruction and condition. An empty map adds nothing.
        for (auto v = values.begin(); !v.atEnd(); v.next())
            recordInstrControlValue(exec.resource, *v.get(), stage, *v.value(), instruction,
                                    condition);
    });
}

void ControllerComponent::collectXcptControlValues() {
    // Without interrupt behaviors the table of routine values stays empty, and makeControlOutputs
    // adds nothing for it.
    if (!interruptBehaviors_)
        return;
    for (auto rt = interruptBehaviors_->begin(); !rt.atEnd(); rt.next()) {
        const String &routine = *rt.get();
        for (auto fe = rt.value()->funcExecs.begin(); !fe.atEnd(); fe.next()) {
            const FuncExecInfo &exec = *fe.get();
            // Routine executions must be unconditional: makeConditionInputs creates no inputs for
            // them, and null is passed as the condition below.
            if (exec.condition.length() != 0)
                throw InternalError("Plg_ControllerComponent", 1977);
            Map<String, String> values;
            functionControlValues(exec.resource, exec.function, values);
            for (auto v = values.begin(); !v.atEnd(); v.next())
                recordXcptControlValue(exec.resource, *v.get(), *v.value(), routine, nullptr);
        }
    }
}

} // namespace Plg
