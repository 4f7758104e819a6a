// The graph's side of the controller links: copies of the variable tables and the conversion
// of graph selectors, registers and edge sources into the controller's request records.
#include "generator/datapath/ControllerDataPathLinks.h"

#include "generator/datapath/DFGRealResources.h"
#include "generator/datapath/DFGSource.h"
#include "generator/datapath/DFGVarTable.h"

namespace Plg {

namespace {

// The controller's own copies of the per-instruction and per-routine variable tables, so that
// the graph may destroy its maps once it is built.
class CopiedBindings : public ConditionBindings {
public:
    // Both maps are copied into members; the references are not kept.
    CopiedBindings(const Map<String, DFGVarTableCollection> &instructions,
                   const Map<String, DFGVarTable> &routines)
        : instructions_(instructions), routines_(routines) {}

    bool hasInstruction(const String &instruction) const override {
        return !instructions_.find(instruction).atEnd();
    }

    // Returns false for an unknown instruction or when the table has no binding for the variable
    // at that stage, and out is then untouched. On success out.resource is a plain pointer, so the
    // resource itself must outlive every reader of the record, even though the caller's maps need
    // not.
    bool findVariable(const String &instruction, const String &variable, int stage,
                      ConditionBinding &out) const override {
        auto tables = instructions_.find(instruction);
        if (tables.atEnd())
            return false;
        const DFGVarBinding *binding = tables.value()->findVariable(variable, stage);
        if (!binding)
            return false;
        out.resource = binding->resource;
        // A binding may have no resource; its name is then empty and the cast below yields null,
        // so both cases pass without a special branch.
        out.resourceName = binding->resource ? binding->resource->name() : String();
        // Only a DFGVORNResource supplies a description name. For other kinds the field keeps what
        // the caller put in it.
        if (auto *vorn = dynamic_cast<const DFGVORNResource *>(binding->resource))
            out.descriptionName = vorn->descriptionName();
        out.port = binding->port;
        out.stage = binding->stage;
        return true;
    }

private:
    // Searching a collection is not const in the graph's interface; the copies are ours.
    mutable Map<String, DFGVarTableCollection> instructions_;
    Map<String, DFGVarTable> routines_;
};

// The selector's component must be set before any select control is requested; a selector without
// one raises InternalError.
SelectRequest selectRequest(DFGSelectorResource *selector) {
    if (!selector || !selector->selectorComponent())
        throw InternalError("Plg_ControllerDataPathLinks", __LINE__);
    SelectRequest request;
    request.resource = selector;
    request.component = selector->selectorComponent();
    return request;
}

// Turns one edge's map of names to sources into the controller's form, keeping the order of the
// conditions. A name with no conditions is kept with an empty list, as
// DFGEdgeWithArg::addInstruction records it when given no condition, so the name is not lost.
SelectInstructions selectInstructions(const Map<String, List<DFGSource>> &edge) {
    SelectInstructions out;
    for (auto it = edge.begin(); !it.atEnd(); it.next()) {
        List<SelectCondition> conditions;
        for (auto c = it.value()->begin(); !c.atEnd(); c.next())
            if (!conditions.pushBack(
                    SelectCondition{c.get()->resource, c.get()->port, c.get()->stage}))
                throw MemoryError();
        if (!out.insert(*it.get(), conditions))
            throw MemoryError();
    }
    return out;
}

// The position in the list is the selector input number. An empty map still takes its place;
// skipping it would shift the later inputs by one.
List<SelectInstructions> selectInputs(const List<Map<String, List<DFGSource>>> &inputs) {
    List<SelectInstructions> out;
    for (auto it = inputs.begin(); !it.atEnd(); it.next())
        if (!out.pushBack(selectInstructions(*it.get())))
            throw MemoryError();
    return out;
}

} // namespace

// The caller owns the result and may destroy both maps as soon as this returns.
std::unique_ptr<ConditionBindings>
copyConditionBindings(const Map<String, DFGVarTableCollection> &instrVarTables,
                      const Map<String, DFGVarTable> &xcptVarTables) {
    return std::make_unique<CopiedBindings>(instrVarTables, xcptVarTables);
}

// Passes only the selector and its component; unlike the other select requests it carries no edge
// conditions.
void requestMergeSelectControl(ControllerComponent &controller, DFGSelectorResource *selector) {
    controller.requestMergeSelectControl(selector->name(), selectRequest(selector));
}

// The stage is read from the register itself, so it must be set before this call. For a stage
// select the caller passes the stage instead.
void requestRegisterEnableControl(ControllerComponent &controller, DFGRegisterResource *reg) {
    RegisterRequest request;
    request.resource = reg;
    request.component = reg->registerComponent();
    request.stage = reg->stage();
    controller.requestRegisterEnableControl(reg->name(), request);
}

// The stage goes on unchanged beside the inputs; it applies to the whole request, not to a single
// input.
void requestStageSelectControl(ControllerComponent &controller, DFGSelectorResource *selector,
                               const List<Map<String, List<DFGSource>>> &inputs, int stage) {
    controller.requestStageSelectControl(selector->name(), selectRequest(selector),
                                         selectInputs(inputs), stage);
}

// The map key is the use stage, not the selector input number. Stages 1 and 3 with two edges and
// one edge become entries 1 and 3 again, holding two converted maps and one.
void requestInstrSelectControl(ControllerComponent &controller, DFGSelectorResource *selector,
                               const Map<int, List<Map<String, List<DFGSource>>>> &stages) {
    Map<int, List<SelectInstructions>> converted;
    for (auto it = stages.begin(); !it.atEnd(); it.next())
        if (!converted.insert(*it.get(), selectInputs(*it.value())))
            throw MemoryError();
    controller.requestInstrSelectControl(selector->name(), selectRequest(selector), converted);
}

// Here the names in the maps are routines, not instructions, but the conversion is the same; the
// choice of controller request tells the two apart.
void requestXcptSelectControl(ControllerComponent &controller, DFGSelectorResource *selector,
                              const List<Map<String, List<DFGSource>>> &inputs) {
    controller.requestXcptSelectControl(selector->name(), selectRequest(selector),
                                        selectInputs(inputs));
}

} // namespace Plg
