// The controller's frame: construction in port order, the per-stage lookups, the name checks
// and the assembly of the body.
#include "generator/controller/ControllerComponent.h"

#include "generator/controller/ControllerNames.h"
#include "generator/controller/ControllerTables.h"
#include "generator/core/ArchParamFile.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunState.h"
#include "generator/core/TextUtil.h"
#include "generator/core/Utility.h"
#include "generator/hdl/HDLElementFactory.h"

#include <string>

namespace Plg {

// Builds the pipeline controller in two phases and holds the lookups and naming rules both depend
// on. The constructor makes ports and collects control values from the description tables;
// generate() then runs the checks and logic sections in a fixed order, each appending to one
// shared statement list that finally becomes the body. Stage count and decode stage are computed
// once and kept. Ports, signals and constants made through the helpers here pass one name
// registry, so a clash stops generation wherever it arises.
std::size_t hashValue(const ControlInputSource &source) {
    std::size_t seed = hashValue(source.resource);
    seed = hashCombine(seed, hashValue(source.port));
    seed = hashCombine(seed, hashValue(source.sourceStage));
    // The hash covers the same four fields that operator== compares, so equal sources hash alike.
    // A field added to the comparison can be added here too, but one that equality ignores must
    // not be.
    return hashCombine(seed, hashValue(source.useStage));
}

ControllerComponent::ControllerComponent(const String &name, const ParameterTable *parameters,
                                         const StageInfoTable *stages, const ResourceMap *resources,
                                         const InstrMap *instructions,
                                         std::unique_ptr<ConditionBindings> bindings,
                                         const InterruptBehaviorMap *interruptBehaviors,
                                         const InterruptMap *interrupts)
    : AutoGenComponent(name), parameters_(parameters), stages_(stages), resources_(resources),
      instructions_(instructions), bindings_(std::move(bindings)),
      interruptBehaviors_(interruptBehaviors), interrupts_(interrupts) {
    // Absent tables read as empty ones.
    if (!resources_)
        resources_ = &emptyResources_;
    if (!instructions_)
        instructions_ = &emptyInstructions_;
    // This comes last because the makers read the tables set above. If one throws, the object
    // never comes into being and its destructor does not run.
    construct();
}

ControllerComponent::~ControllerComponent() = default;

// The order of the calls fixes the port order, since each new port is added to the component as it
// is made. Moving a maker therefore changes the generated module's interface.
void ControllerComponent::construct() {
    clkPort_ = newInPort("CLK", Type(), PORT_CLOCK);
    rstPort_ = newInPort("RST", Type(), PORT_RESET);

    makeInterruptRequestInputs();
    makeInterruptCodes();
    makeMaskRegisterInputs();

    checkControlValueWidths();
    makeConditionInputs();
    makeMultiCycleSignals();
    makePcInput();
    makeSavedPcOutput();
    makeDSOffsetOutput();
    makeIrInput();
    collectInstrControlValues();
    collectXcptControlValues();
    makeControlOutputs();

    // One empty list per stage, so that later sections can add stall sources by stage; entry 0
    // belongs to stage 1.
    const int n = stageCount();
    for (int i = 0; i < n; ++i)
        if (!stallSources_.pushBack(List<HDLSignal *>()))
            throw MemoryError();
}

// The first call fixes the count, with -1 meaning not yet read. Without a stage table it is 0, and
// loops over the stages do nothing.
int ControllerComponent::stageCount() {
    if (stageCount_ < 0)
        stageCount_ = stages_ ? stages_->count() : 0;
    return stageCount_;
}

// Stages count from 1. The reference points into the stage table, so it is valid only as long as
// that table.
const String &ControllerComponent::stageName(int i) const {
    const StageInfo *stage = stages_ ? stages_->get(i) : nullptr;
    if (!stage)
        throw InternalError("Plg_ControllerComponent", 10285);
    return stage->name;
}

// The first stage marked as decode wins: if stages 2 and 3 both carry the attribute, the result is
// 2. Without a stage table the count is 0, so the loop never touches the null pointer and the call
// ends in the InternalError.
int ControllerComponent::decodeStageIndex() {
    if (decodeStageIndex_ < 0) {
        const int n = stageCount();
        for (int i = 1; i <= n; ++i)
            if (stages_->get(i)->attributes.has(STAGE_DECODE)) {
                decodeStageIndex_ = i;
                break;
            }
        if (decodeStageIndex_ < 0)
            throw InternalError("Plg_ControllerComponent", 10364);
    }
    return decodeStageIndex_;
}

// A missing parameter is an internal error, while a value other than "yes" quietly means no.
bool ControllerComponent::useInterrupt() const {
    auto it = parameters_ ? parameters_->find(PARAM_USE_INTERRUPT) : ParameterTable::Iterator();
    if (it.atEnd())
        throw InternalError("Plg_ControllerComponent", 10322);
    return *it.value() == String("yes");
}

int ControllerComponent::numDelayedSlots() const {
    auto it = parameters_ ? parameters_->find(PARAM_NUM_DELAYED_SLOTS) : ParameterTable::Iterator();
    if (it.atEnd())
        throw InternalError("Plg_ControllerComponent", 10303);
    // Digits only, read in base 10: an empty value is 0 and leading zeros are kept out of the
    // count. The parameter file admits only such values below the limit; a value set otherwise
    // is held to the same, and decimalValue saturates, so nothing wraps.
    const String &text = *it.value();
    // The flag stays false after the first character that is no digit, so "-1" and "2x" are
    // refused, while "007" gives 7.
    bool digits = true;
    for (const char *p = text.c_str(); *p; ++p)
        digits = digits && *p >= '0' && *p <= '9';
    const int slots = digits ? decimalValue(text.c_str()) : 0;
    // The limit itself is already refused; the largest accepted value is one below it.
    if (!digits || slots >= kDelayedSlotLimit)
        throw generationError(std::string("invalid 'num_delayed_slots' value, \"") + text.c_str() +
                              "\".");
    return slots;
}

// Names ---------------------------------------------------------------------------------

void ControllerComponent::claimName(const String &name) {
    // The upper-cased name is the key and the spelling as given is the value, so the message can
    // quote the earlier name. After "FETCH_ENB", a request for "fetch_enb" fails.
    String key = name;
    toUpperCase(key);
    auto used = usedNames_.find(key);
    if (!used.atEnd())
        throw generationError(std::string("the controller's generated names `") +
                              used.value()->c_str() + "' and `" + name.c_str() +
                              "' coincide (names that differ only in case count as equal).");
    if (!usedNames_.insert(key, name))
        throw MemoryError();
}

// The name is claimed before the object is created, so a clash leaves nothing half added. The same
// holds for the port and signal makers.
HDLConstant *ControllerComponent::newConstant(String name, const Type &type, const String &value) {
    toUpperCase(name);
    claimName(name);
    HDLConstant *constant = HDLNamedObjectFactory::instance()->createConstant(name, type, value);
    addConstant(constant);
    return constant;
}

HDLInPort *ControllerComponent::newInPort(String name, const Type &type, int kind) {
    toUpperCase(name);
    claimName(name);
    HDLInPort *port = HDLNamedObjectFactory::instance()->createInPort(name, type, kind);
    addPort(port);
    return port;
}

HDLOutPort *ControllerComponent::newOutPort(String name, const Type &type, int kind) {
    toUpperCase(name);
    claimName(name);
    HDLOutPort *port = HDLNamedObjectFactory::instance()->createOutPort(name, type, kind);
    addPort(port);
    return port;
}

// Unlike ports and constants, a signal keeps its spelling; only the clash test ignores case.
HDLSignal *ControllerComponent::newSignal(const String &name, const Type &type) {
    claimName(name);
    HDLSignal *signal = HDLNamedObjectFactory::instance()->createSignal(name, type);
    addSignal(signal);
    return signal;
}

// generate ------------------------------------------------------------------------------

void ControllerComponent::appendStatement(HDLStatement *statement) {
    if (!statements_.pushBack(statement))
        throw MemoryError();
}

// Runs once per controller: without interrupts, for instance, a second run would claim fetch_enb
// again and throw. The sections share member signals, so a section must stay behind those whose
// signals it reads.
void ControllerComponent::generate() {
    if (useInterrupt()) {
        checkResetInterrupt();
        checkInterruptRoutines();
        makeProcessorFsmInstance();
    } else {
        emitFetchEnable();
    }

    makePipelineControl();

    if (useInterrupt()) {
        makeResetInterruptDetection();
        makeNonMaskableInterruptDetection();
        makeExternalInterruptDetection();
        makeInternalInterruptDetection();
        makeInterruptPipeline();
    } else {
        // The stage request signals must exist by now, because the fallback looks up one for each
        // stage and a short list is an InternalError.
        emitInterruptFallback();
    }

    makeAdvanceStage();
    makeBranchDetection();
    makeMultiCycleDetection();
    makeAssignmentConditions();
    makeInstructionDecode();
    makeResourceConflictDetection();
    drivePreDecodeConditions();
    makeStallDetection();
    makeDecoderOutputs();
    makeResourceControl();
    // After every other check, before anything is written.
    checkInstructionRegisterWrites();

    setBody(HDLElementFactory::instance()->createStatementList(statements_));
    generateSubComponents();
}

// Interrupt handling starts from the reset interrupt: without one the processor has no state
// to start in.
void ControllerComponent::checkResetInterrupt() const {
    // A null interrupt table counts as one without a reset interrupt and leads to the same error.
    if (interrupts_)
        for (auto it = interrupts_->begin(); !it.atEnd(); it.next())
            if (it.value()->type() == INTR_RESET)
                return;
    throw generationError("use_interrupt is \"yes\", but the description declares no "
                          "reset_interrupt.");
}

// Without interrupt handling, fetching is enabled permanently: the signal is tied to 1.
void ControllerComponent::emitFetchEnable() {
    HDLElementFactory *elements = HDLElementFactory::instance();
    appendStatement(elements->createCommentLine("fetch enable signal", 0));
    fetchEnbSignal_ = newSignal("fetch_enb", Type());
    appendStatement(
        elements->createAssignment(fetchEnbSignal_, elements->createLiteral(bitOneLiteral())));
    appendStatement(elements->createEmptyLine());
}

// Ties each stage's interrupt request to 0, so logic that reads these signals needs no separate
// form without interrupts.
void ControllerComponent::emitInterruptFallback() {
    HDLElementFactory *elements = HDLElementFactory::instance();
    const int n = stageCount();
    for (int i = 1; i <= n; ++i)
        appendStatement(elements->createAssignment(ctrl::at(intrReqSignals_, i),
                                                   elements->createLiteral(bitZeroLiteral())));
}

void ControllerComponent::generateSubComponents() {
    // Distinct by object identity; a set of components walks in creation order.
    Set<Component *> done;
    for (auto it = instances().begin(); !it.atEnd(); it.next()) {
        Component *component = it.get()->component;
        // Several instances may share one component: two instances of the same register component
        // lead to a single generate() call. Instances without a component are skipped.
        if (!component || !done.find(component).atEnd())
            continue;
        if (!done.insert(component))
            throw MemoryError();
        component->generate();
    }
}

} // namespace Plg
