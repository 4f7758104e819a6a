// The controller getters, apart from the other factories: the only ones that convert the
// graph's variable tables for the controller.
#include "generator/core/RunTimeError.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/ControllerDataPathLinks.h"
#include "generator/datapath/DFGControllerResource.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/DFGVarTable.h"

#include <memory>
#include <new>

namespace Plg {

namespace {

// The controller's registers and state machine are the shared components of the run.
class SharedControllerParts : public ControllerPartSource {
public:
    // Going through the factory means that a register type the data path already uses yields the
    // same component, and so one module, instead of a second one under a numbered name.
    RegisterComponent *registerComponent(const Type &dataType) override {
        return ComponentFactory::instance()->getRegisterComponent(dataType);
    }
    ProcessorFSMComponent *processorFsmComponent() override {
        return ComponentFactory::instance()->getProcessorFSMComponent();
    }
};

} // namespace

// Only the first call builds the controller and copies the variable tables. Later calls return it
// and ignore their arguments, so the tables must be complete by the first call.
ControllerComponent *ComponentFactory::getControllerComponent(
    const Map<int, String> *parameters, const StageInfoTable *stages, const ResourceMap *resources,
    const InstrMap *instructions, const Map<String, DFGVarTableCollection> &instrVarTables,
    const InterruptBehaviorMap *interruptBehaviours, const Map<String, DFGVarTable> &xcptVarTables,
    const InterruptMap *interrupts) {
    return oneOfAKind(controller_, [&] {
        // The bindings are handed over as a unique_ptr, so the copied tables belong to the
        // controller and not to the factory.
        auto *controller = new (std::nothrow) ControllerComponent(
            "plg_controller", parameters, stages, resources, instructions,
            copyConditionBindings(instrVarTables, xcptVarTables), interruptBehaviours, interrupts);
        // The part source is set after construction, so the constructor cannot ask for shared
        // parts. A failed allocation skips this step, and oneOfAKind turns the null into a
        // MemoryError.
        if (controller)
            controller->setPartSource(std::make_unique<SharedControllerParts>());
        return controller;
    });
}

// Each call makes a new graph node named UA_CTRL, but the component behind it is the single shared
// one, still holding the tables of the first call.
DFGControllerResource *DFGObjectFactory::createControllerResource(
    const Map<int, String> *parameters, const StageInfoTable *stages, const ResourceMap *resources,
    const InstrMap *instructions, const Map<String, DFGVarTableCollection> &instrVarTables,
    const InterruptBehaviorMap *interruptBehaviours, const Map<String, DFGVarTable> &xcptVarTables,
    const InterruptMap *interrupts) {
    ControllerComponent *controller = ComponentFactory::instance()->getControllerComponent(
        parameters, stages, resources, instructions, instrVarTables, interruptBehaviours,
        xcptVarTables, interrupts);
    return keep(new (std::nothrow) DFGControllerResource("UA_CTRL", controller));
}

} // namespace Plg
