// Where the controller meets the data-flow graph's own types: the constructor that copies the
// graph's variable tables, and the requests that take the graph's selector and register
// resources. Everything else of the controller works on the plain records these hand on.
#include "generator/controller/ControllerComponent.h"

#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DFGSource.h"
#include "generator/datapath/DFGVarTable.h"

namespace Plg {

namespace {

// The controller's own copies of the per-instruction and per-routine variable tables, so that
// the graph may destroy its maps once it is built.
class CopiedBindings : public ConditionBindings {
public:
    // Both members are maps held by value, so this constructor pays for a full copy and keeps no
    // reference to its arguments.
    CopiedBindings(const Map<String, DFGVarTableCollection> &instructions,
                   const Map<String, DFGVarTable> &routines)
        : instructions_(instructions), routines_(routines) {}

    // conditionSource asks this before findVariable, so that an unknown instruction and an unbound
    // variable raise different errors.
    bool hasInstruction(const String &instruction) const override {
        return !instructions_.find(instruction).atEnd();
    }

    // Fills out only on success; on either false return it is left as the caller passed it.
    bool findVariable(const String &instruction, const String &variable, int stage,
                      ConditionBinding &out) const override {
        auto tables = instructions_.find(instruction);
        if (tables.atEnd())
            return false;
        const DFGVarBinding *binding = tables.value()->findVariable(variable, stage);
        if (!binding)
            return false;
        out.resource = binding->resource;
        // A binding may have no resource; the name then stays empty instead of being read through
        // a null pointer.
        out.resourceName = binding->resource ? binding->resource->name() : String();
        out.port = binding->port;
        // This is the stage stored in the binding, which may differ from the stage asked for.
        // addConditionInput compares the two when it names the port.
        out.stage = binding->stage;
        return true;
    }

private:
    // Searching a collection is not const in the graph's interface; the copies are ours.
    mutable Map<String, DFGVarTableCollection> instructions_;
    Map<String, DFGVarTable> routines_;
};

// The selector's HDL component must exist before a request is made, because the request carries
// the pointer along and nopValue later reads the width of the select input through it.
SelectRequest selectRequest(DFGSelectorResource *selector) {
    if (!selector || !selector->selectorComponent())
        throw InternalError("Plg_ControllerDataPathLinks", __LINE__);
    SelectRequest request;
    request.resource = selector;
    request.component = selector->selectorComponent();
    return request;
}

// Reduces each graph source to resource, port and stage, keyed by the same instruction name.
SelectInstructions selectInstructions(const Map<String, List<DFGSource>> &edge) {
    SelectInstructions out;
    for (auto it = edge.begin(); !it.atEnd(); it.next()) {
        List<SelectCondition> conditions;
        for (auto c = it.value()->begin(); !c.atEnd(); c.next())
            if (!conditions.pushBack(
                    SelectCondition{c.get()->resource, c.get()->port, c.get()->stage}))
                throw MemoryError();
        // An instruction without sources is still entered, with an empty condition list, so it is
        // not lost from the input.
        if (!out.insert(*it.get(), conditions))
            throw MemoryError();
    }
    return out;
}

// Order matters here: element i of the result describes selector input i, so inputs are appended
// in turn and an empty one still takes its place.
List<SelectInstructions> selectInputs(const List<Map<String, List<DFGSource>>> &inputs) {
    List<SelectInstructions> out;
    for (auto it = inputs.begin(); !it.atEnd(); it.next())
        if (!out.pushBack(selectInstructions(*it.get())))
            throw MemoryError();
    return out;
}

} // namespace

// Delegates to the constructor that knows no graph types. The copied tables are built as an
// argument, before that constructor's body runs, and are handed over through a unique_ptr. The
// other tables are passed on as plain pointers and are read again by later steps, so they must
// outlive the controller's generation.
ControllerComponent::ControllerComponent(const String &name, const ParameterTable *parameters,
                                         const StageInfoTable *stages, const ResourceMap *resources,
                                         const InstrMap *instructions,
                                         const Map<String, DFGVarTableCollection> &instrVarTables,
                                         const InterruptBehaviorMap *interruptBehaviors,
                                         const Map<String, DFGVarTable> &xcptVarTables,
                                         const InterruptMap *interrupts)
    : ControllerComponent(name, parameters, stages, resources, instructions,
                          std::make_unique<CopiedBindings>(instrVarTables, xcptVarTables),
                          interruptBehaviors, interrupts) {}

// Translates the graph's selector and passes it to the overload that takes a name and a plain
// request.
void ControllerComponent::requestMergeSelectControl(DFGSelectorResource *selector) {
    requestMergeSelectControl(selector->name(), selectRequest(selector));
}

// Component and stage are read at the moment of the call, so both must be set on the register
// before it.
void ControllerComponent::requestRegisterEnableControl(DFGRegisterResource *reg) {
    RegisterRequest request;
    request.resource = reg;
    request.component = reg->registerComponent();
    request.stage = reg->stage();
    requestRegisterEnableControl(reg->name(), request);
}

// The stage applies to all the inputs together; it is passed on beside the converted list, not
// stored in it.
void ControllerComponent::requestStageSelectControl(
    DFGSelectorResource *selector, const List<Map<String, List<DFGSource>>> &inputs, int stage) {
    requestStageSelectControl(selector->name(), selectRequest(selector), selectInputs(inputs),
                              stage);
}

// Stage keys survive the conversion and each stage keeps its own input list: two inputs under
// stage 2 and one under stage 3 come out as lists of two and one under the same keys.
void ControllerComponent::requestInstrSelectControl(
    DFGSelectorResource *selector, const Map<int, List<Map<String, List<DFGSource>>>> &stages) {
    Map<int, List<SelectInstructions>> converted;
    for (auto it = stages.begin(); !it.atEnd(); it.next())
        if (!converted.insert(*it.get(), selectInputs(*it.value())))
            throw MemoryError();
    requestInstrSelectControl(selector->name(), selectRequest(selector), converted);
}

// No stage is passed, in line with recordXcptControlValue, whose table has no stage level either.
void ControllerComponent::requestXcptSelectControl(
    DFGSelectorResource *selector, const List<Map<String, List<DFGSource>>> &inputs) {
    requestXcptSelectControl(selector->name(), selectRequest(selector), selectInputs(inputs));
}

} // namespace Plg
